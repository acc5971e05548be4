// Every line the engine may print for its user, in Basque: the usage and one line for each way
// a run fails. Each starts with "ocroscript: " and holds no line end. Also the notes that stand
// in a document in place of a page that was not read.
#pragma once

#include <string>
#include <string_view>

namespace ocroscript {

// The usage line, also printed for argument errors.
extern const char kUsage[];

// Outside text as it may stand in a one-line message: control characters become '?'.
std::string Printable(std::string_view text);

// The arguments.
std::string UnknownCommand(std::string_view command);
std::string UnknownOption(std::string_view option);
std::string OneImageOnly();
std::string NoLanguage();
std::string NoImage();

// Reading the page.
std::string NoModel(const std::string& tesslanguage, const std::string& model);
std::string ModelNotLoaded(const std::string& tesslanguage);
std::string ImageTooLarge(const std::string& path, int width, int height);
std::string ImageUnreadable(const std::string& path);
std::string ImageNotEnlarged(const std::string& path);
std::string TextNotRecognised(const std::string& path);
std::string ImageTimedOut(const std::string& path, int seconds);

// Opening a document.
std::string DocumentLocked(const std::string& path);
std::string DocumentUnreadable(const std::string& path);
std::string TooManyPages(const std::string& path, int pages);

// The note that stands in a document in place of a page that was not read (`number` from 1),
// a sentence of its own.
std::string PageNotRead(int number);
std::string PageTooLarge(int number, int width, int height);
std::string PageTimedOut(int number, int seconds);

// Printing the page.
std::string OutputNotWritten();

}  // namespace ocroscript
