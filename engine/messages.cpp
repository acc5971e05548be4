// Every line the engine may say to the user, in Basque.
#include "messages.h"

#include "page_limits.h"

namespace ocroscript {

const char kUsage[] = "Erabilera: ocroscript recognize --tesslanguage=HIZKUNTZA IRUDIA";

namespace {

// Adds the full stop itself, so `what` comes without one: "irudia falta da" becomes "ocroscript:
// irudia falta da. Erabilera: ...".
std::string UsageError(const std::string& what) { return "ocroscript: " + what + ". " + kUsage; }

}  // namespace

// Paths go into a one-line message, so a newline in a file name must not split it.
std::string Printable(std::string_view text) {
    // Works on a copy, as the view may look into memory that must not change.
    std::string out(text);
    for (char& c : out) {
        // Each control byte becomes one '?', tabs included, so the length stays the same. Without
        // the cast, the bytes of accented letters could be negative where char is signed, and
        // would be replaced as well.
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return out;
}

std::string UnknownCommand(std::string_view command) {
    return UsageError("ez dago '" + Printable(command) + "' agindurik");
}

std::string UnknownOption(std::string_view option) {
    return UsageError("aukera ezezaguna: " + Printable(option));
}

std::string OneImageOnly() { return UsageError("irudi bakarra onartzen da"); }

std::string NoLanguage() { return UsageError("hizkuntza falta da"); }

std::string NoImage() { return UsageError("irudia falta da"); }

// Takes the language as the user gave it and the model name separately, since the file looked for
// is named after the model.
std::string NoModel(const std::string& tesslanguage, const std::string& model) {
    return "ocroscript: ez da aurkitu '" + Printable(tesslanguage) + "' hizkuntzaren eredua (" +
           Printable(model) + ".traineddata)";
}

std::string ModelNotLoaded(const std::string& tesslanguage) {
    return "ocroscript: ezin da '" + Printable(tesslanguage) + "' hizkuntzaren eredua kargatu";
}

// The limit is shown in whole millions by integer division, so a limit that is no round million
// would appear rounded down. The size is given as width by height, in pixels.
std::string ImageTooLarge(const std::string& path, int width, int height) {
    return "ocroscript: irudia handiegia da: " + Printable(path) + " (" + std::to_string(width) +
           "x" + std::to_string(height) + " pixel; gehienez " +
           std::to_string(kMaxPagePixels / 1000000) + " milioi pixel)";
}

std::string ImageUnreadable(const std::string& path) {
    return "ocroscript: ezin da irudia irakurri: " + Printable(path);
}

std::string ImageNotEnlarged(const std::string& path) {
    return "ocroscript: ezin da irudia handitu: " + Printable(path);
}

std::string TextNotRecognised(const std::string& path) {
    return "ocroscript: ezin da irudiko testua ezagutu: " + Printable(path);
}

// The limit is passed in rather than fixed in the text, so the message agrees with whatever time
// the caller allowed.
std::string ImageTimedOut(const std::string& path, int seconds) {
    return "ocroscript: ezin da irudiko testua " + std::to_string(seconds) +
           " segundotan ezagutu: " + Printable(path);
}

std::string DocumentLocked(const std::string& path) {
    return "ocroscript: PDF dokumentua pasahitzez babestuta dago: " + Printable(path);
}

std::string DocumentUnreadable(const std::string& path) {
    return "ocroscript: ezin da PDF dokumentua ireki: " + Printable(path);
}

// `pages` is the document's own count, shown beside the limit it went over.
std::string TooManyPages(const std::string& path, int pages) {
    return "ocroscript: dokumentuak orrialde gehiegi ditu: " + Printable(path) + " (" +
           std::to_string(pages) + " orrialde; gehienez " + std::to_string(kMaxDocumentPages) + ")";
}

// The number is printed as given, so it must already count from one for the reader. The full stop
// after it makes it an ordinal in Basque: 3 gives "3. orrialdea", the third page.
std::string PageNotRead(int number) {
    return std::to_string(number) + ". orrialdea ezin izan da irakurri.";
}

std::string PageTooLarge(int number, int width, int height) {
    return std::to_string(number) + ". orrialdea handiegia da irakurtzeko (" +
           std::to_string(width) + "x" + std::to_string(height) + " pixel; gehienez " +
           std::to_string(kMaxPagePixels / 1000000) + " milioi pixel).";
}

std::string PageTimedOut(int number, int seconds) {
    return std::to_string(number) + ". orrialdea ezin izan da " + std::to_string(seconds) +
           " segundotan irakurri.";
}

std::string OutputNotWritten() { return "ocroscript: ezin da emaitza idatzi irteera estandarrean"; }

}  // namespace ocroscript
