#include "cli/tests/browser.h"

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr int kChromiumSeconds = 60;

std::string& lastFailure() {
  static std::string reason;
  return reason;
}

}  // namespace

std::optional<QImage> chromiumScreenshot(const std::string& url, int width, int height) {
  if (access(kChromium, X_OK) != 0) {
    lastFailure() = std::string(kChromium) + " is not installed";
    return std::nullopt;
  }
  const testing::TempDir profile;
  const std::string shot = profile.file("screenshot.png");
  std::vector<std::string> arguments = {
      kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + profile.file("profile"), "--force-device-scale-factor=1",
      "--force-color-profile=srgb", "--hide-scrollbars",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
      "--screenshot=" + shot, url};
  std::optional<int> status;
  try {
    testing::ChildProcess chromium(arguments, {});
    status = chromium.wait(std::chrono::seconds(kChromiumSeconds));
  } catch (const std::runtime_error& error) {
    lastFailure() = error.what();
    return std::nullopt;
  }
  if (!status) {
    throw std::runtime_error("Chromium did not finish within a minute");
  }
  QImage image;
  if (!std::filesystem::exists(shot)) {
    if (*status == 0) {
      throw std::runtime_error("Chromium ended without writing the screenshot");
    }
    lastFailure() = "Chromium could not start (exit status " + std::to_string(*status) + ")";
    return std::nullopt;
  }
  if (!image.load(QString::fromStdString(shot), "PNG")) {
    throw std::runtime_error("the screenshot is not a PNG");
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

std::string chromiumUnavailableReason() {
  return lastFailure();
}

LocalHttpServer::LocalHttpServer(std::string body, std::string contentType)
    : body_(std::move(body)), contentType_(std::move(contentType)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

void LocalHttpServer::serve() {
  for (;;) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, -1) <= 0 || (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      return;
    }
    // Read the request head; every path gets the page, which is all a test needs.
    std::string request;
    char chunk[4096];
    ssize_t got;
    while (request.find("\r\n\r\n") == std::string::npos &&
           (got = recv(connection, chunk, sizeof chunk, 0)) > 0) {
      request.append(chunk, static_cast<std::size_t>(got));
    }
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ +
                                 "\r\nContent-Length: " + std::to_string(body_.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body_;
    std::size_t sent = 0;
    while (sent < response.size()) {
      const ssize_t count = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) {
        break;
      }
      sent += static_cast<std::size_t>(count);
    }
    close(connection);
  }
}

}  // namespace pixtile::cli
