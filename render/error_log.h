// "ErrLog.txt": the one place the client writes what went wrong, each line also on stderr so
// that whoever started the client from a terminal or a script sees it too.
#pragma once

#include <string>

// Appends `line` and "\n" to "ErrLog.txt" in the working folder (opened for appending in text
// mode, never truncated) and writes the same to stderr. False, with nothing written anywhere,
// when the log cannot be opened.
bool AppendErrorLog(const std::string& line);

// A data file the start-up needs could not be read: one line naming it and the working folder,
// in the log and on stderr (on stderr alone when the log cannot be opened).
void ReportUnreadableFile(const char* fileName);

// Something in the data files the client goes on without (a sprite file that does not load,
// objects whose sprite the list lacks, bytes after a map): one line on stderr, for whoever
// started it. Not in ErrLog.txt, which holds what stops the client, and which the tools that
// run the client's loaders on a user's folder (mapshot) must not write.
void ReportDataWarning(const std::string& line);
