#pragma once
// Where the program's content is when no --content is given: beside an installed program
// (PREFIX/bin/horror and PREFIX/share/horror/content), else the source tree a build folder
// was made from.
#include <filesystem>
#include <string>

// The content folder; false with every place looked at in error.
bool FindContent(std::filesystem::path& dir, std::string& error);
// The folder installed data sits in beside the program (PREFIX/share/horror), or empty.
std::filesystem::path InstalledDataDir();
