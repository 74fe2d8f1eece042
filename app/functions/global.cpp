// SPDX-License-Identifier: MIT
#include "functions/global.h"

#include <QCoreApplication>
#include <QPromise>
#include <QWidget>

#include "api/api.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "log.h"
#include "platform/controller_registry.h"
#include "platform/dialog_layer.h"
#include "platform/input_sheet.h"
#include "platform/page_stack.h"
#include "routes.h"

namespace {

class GlobalCatalogue : public bf::AnimalCatalogue {
public:
    const std::vector<bf::DataAnimal>& animals() const override { return Global::animals; }
};

template <class T>
QFuture<T> finishedWith(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

QFuture<void> finishedVoid()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// Completes when `page` is destroyed.
QFuture<void> closingOf(QWidget* page)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject::connect(page, &QObject::destroyed, [promise] { promise->finish(); });
    return promise->future();
}

} // namespace

void Global::init()
{
    auto controller = std::make_shared<LoadingController>();
    loadingController = controller.get();
    ControllerRegistry::put<LoadingController>(std::move(controller));
}

void Global::attach(QWidget* window, PageStack* pages)
{
    s_window = window;
    s_pages = pages;
}

QWidget* Global::window()
{
    return s_window;
}

PageStack* Global::pages()
{
    return s_pages;
}

void Global::to(QWidget* page)
{
    if (!s_pages) {
        bf::logLine("navigation: no window to show a page in");
        delete page;
        return;
    }
    s_pages->push(page, true);
}

void Global::back()
{
    if (s_pages)
        s_pages->pop();
}

bool Global::requestBack()
{
    if (!s_pages || !s_pages->isTopGuarded())
        return false;
    // Dropped, not queued, while a request is in flight.
    if (loadingController && loadingController->counter.value() > 0)
        return false;
    return s_pages->pop();
}

QFuture<void> Global::replaceAll(QStringView route)
{
    QWidget* page = Routes::create(route);
    if (!page) {
        bf::logLine("navigation: no route " + Routes::normalized(route).toStdString());
        return finishedVoid();
    }
    if (!s_pages) {
        bf::logLine("navigation: no window to show a page in");
        delete page;
        return finishedVoid();
    }
    QFuture<void> closed = closingOf(page);
    s_pages->replaceAll(page);
    return closed;
}

QFuture<void> Global::showMessage(const QString& text, const QColor& color)
{
    if (!s_window) {
        bf::logLine(text.toStdString());
        return finishedVoid();
    }
    DialogLayer::Content content;
    content.text = text;
    content.textColor = color;
    return DialogLayer::ask(s_window, content).then([](int) {});
}

QFuture<QString> Global::showInput(const QString& hint, const QString& text, bool obscureText)
{
    if (!s_window)
        return finishedWith(text);
    return InputSheet::ask(s_window, hint, text, obscureText);
}

QFuture<void> Global::logout()
{
    // A write that fails stops the sign-out there: the player has been told, stays on the screen
    // they were on and is still signed in (the pending result fails).
    return LocalStorage::saved(LocalStorage::setData(StorageType::ActiveAnimal, std::nullopt))
        .then(QtFuture::Launch::Sync, [] { return LocalStorage::saved(LocalStorage::setUser(std::nullopt)); })
        .unwrap()
        .then(QtFuture::Launch::Sync,
              [] {
                  // No later request may carry the signed-out player's token.
                  user.reset();
                  myPet.reset();
                  return replaceAll(u"/");
              })
        .unwrap();
}

bf::BackendAddress Global::backend()
{
    // The requests' base, so pictures come from the same backend as the data (tests included).
    return bf::BackendAddress(uri().toString(QUrl::FullyEncoded).toStdString());
}

const bf::AnimalCatalogue& Global::catalogue()
{
    static const GlobalCatalogue view;
    return view;
}
