#pragma once

#include <string>
#include <vector>

// Why one of `outputs` (the files a run writes) may not be written, or empty when none is one
// of the run's inputs: the script, or the data folder's sprite list, map and sprite files.
// The client reads a sprite file when it is first drawn, so a shot over one would change the
// run it records as well as destroy the world. Checked before the client starts, so a refused
// run writes nothing.
std::string OutputThatIsAnInput(const std::vector<std::string>& outputs, const std::string& scriptPath);
