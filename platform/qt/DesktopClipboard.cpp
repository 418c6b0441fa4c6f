#include "DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace twl::qt {
namespace {

// Bounds the wait for the desktop: Qt gives up on a program that does not
// hand over its clipboard after a few seconds of its own.
constexpr auto kFetchWait = std::chrono::seconds(6);

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

std::string WithCarriageReturns(const std::string& text) {
  std::string windows;
  windows.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) windows += '\r';
    windows += text[i];
  }
  return windows;
}

// The desktop's text given once; a read that never ran (the presenter's
// loop ended first) answers none as it goes, so that the waiting thread
// goes on.
class FetchedText {
 public:
  FetchedText() : promise_(std::make_shared<std::promise<std::optional<std::string>>>()) {}
  ~FetchedText() { Give(std::nullopt); }
  FetchedText(const FetchedText&) = delete;
  FetchedText& operator=(const FetchedText&) = delete;
  std::future<std::optional<std::string>> Future() { return promise_->get_future(); }
  void Give(std::optional<std::string> text) {
    if (given_) return;
    given_ = true;
    promise_->set_value(std::move(text));
  }

 private:
  std::shared_ptr<std::promise<std::optional<std::string>>> promise_;
  bool given_ = false;
};

}  // namespace

void CALLBACK OfferToDesktopClipboard(LPCSTR text, void* context) {
  const QString offered = QString::fromStdString(WithoutCarriageReturns(text ? text : ""));
  QMetaObject::invokeMethod(
      static_cast<QObject*>(context), [offered] { QGuiApplication::clipboard()->setText(offered); },
      Qt::QueuedConnection);
}

HGLOBAL CALLBACK FetchDesktopClipboard(void* context) {
  auto fetched = std::make_shared<FetchedText>();
  std::future<std::optional<std::string>> answer = fetched->Future();
  const bool queued = QMetaObject::invokeMethod(
      static_cast<QObject*>(context),
      [fetched] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText()) fetched->Give(data->text().toStdString());
        else fetched->Give(std::nullopt);
      },
      Qt::QueuedConnection);
  fetched.reset();
  if (!queued || answer.wait_for(kFetchWait) != std::future_status::ready) return nullptr;
  const std::optional<std::string> text = answer.get();
  if (!text) return nullptr;
  const std::string windows = WithCarriageReturns(*text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, windows.size() + 1);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), windows.c_str(), windows.size() + 1);
  GlobalUnlock(block);
  return block;
}

}  // namespace twl::qt
