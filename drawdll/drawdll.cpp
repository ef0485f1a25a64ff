// Placeholder until the blitter lands.
