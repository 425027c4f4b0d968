// A real browser for the page tests: headless Chromium taking a screenshot of a URL,
// and a small HTTP server on 127.0.0.1 that serves a page the way a site would.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <thread>

namespace pixtile::cli {

// Renders url in a new, empty Chromium profile at width x height CSS pixels (one
// device pixel each) and returns the screenshot; none when Chromium cannot start.
// Chromium is given at most a minute, so a broken browser fails rather than hangs.
std::optional<QImage> chromiumScreenshot(const std::string& url, int width, int height);

// The reason chromiumScreenshot gave none, for the test's skip message.
std::string chromiumUnavailableReason();

// Serves one page at every path until destroyed, with the Content-Type given.
class LocalHttpServer {
public:
  LocalHttpServer(std::string body, std::string contentType);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page.htm"; }

private:
  void serve();

  std::string body_;
  std::string contentType_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace pixtile::cli
