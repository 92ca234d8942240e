// Opening web links from the game: Application checks a URL is a plain http(s) link before
// handing it to the platform's UrlOpener hook.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;
class Trace;

/// True for a link the game may open: http or https, valid UTF-8, no spaces or control bytes.
bool isWebLink(std::string_view url);

/// The platform action of opening a link; the URL has already been checked.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    /// Starts opening `url` without waiting; false when that could not even be started.
    virtual bool open(const std::string& url) = 0;
};

/// Opens nothing and remembers what it was asked; for tests and the headless runner.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool open(const std::string& url) override;
    /// Every URL passed to open(), oldest first.
    const std::vector<std::string>& urls() const { return urls_; }

  private:
    std::vector<std::string> urls_;
};

/// What the game code sees of the running application; owned by the runtime.
class Application {
  public:
    /// log and trace must outlive it.
    Application(Log& log, Trace& trace);

    /// The hook that opens checked URLs; not owned, must outlive its use; null opens nothing.
    void setUrlOpener(UrlOpener* opener) { opener_ = opener; }

    /// Opens an http or https link (logged and traced as "url"); anything else is refused with
    /// an error line. True only when the opener took the URL.
    bool openURL(std::string_view url);

  private:
    Log& log_;
    Trace& trace_;
    UrlOpener* opener_ = nullptr;
};

}  // namespace eng
