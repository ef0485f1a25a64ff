// Where Tiled's own renderer is, for the suites that compare our pictures with its.
#pragma once

#include <filesystem>

// tmxrasterizer on the PATH, or an empty path when it is not installed.
std::filesystem::path FindRasterizer();
