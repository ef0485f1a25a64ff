// Replaced as the platform lands.
