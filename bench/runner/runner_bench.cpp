// SPDX-License-Identifier: MIT
// Times AnimalsProvider.get against a local brackenfold-server: for each of N sequential calls,
// the time from call() to the completed result (request, TLS exchange, server, body decoding,
// envelope and catalogue decoding, log formatting) less the runner's fixed 250 ms wait.
// Usage: runner_bench [requests] [--transport]   (prints median, p90, p99 and max in milliseconds)
// With --transport, the same GET over the same connection with nothing decoded and no wait: what
// the network stack and the server alone cost, for comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "local_backend.h"
#include "log.h"
#include "platform/network.h"

namespace {

double percentile(const std::vector<double>& sorted, double fraction)
{
    const auto index = std::size_t(fraction * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    LocalBackend backend;
    if (!backend.start())
        return 1;
    Global::init();
    // The lines are formatted as in the game but not written: terminal speed is not the runner's.
    std::size_t logBytes = 0;
    bf::setLogSink([&logBytes](std::string_view line) { logBytes += line.size(); });

    std::vector<double> costs;
    std::size_t animals = 0;
    bool failed = false;
    const double waitMs = std::chrono::duration<double, std::milli>(request_limits::kAfterResponseWait).count();
    const bool transportOnly = argc > 2 && std::string_view(argv[2]) == "--transport";
    std::function<void()> next = [&] {
        if (int(costs.size()) == requests || failed) {
            app.quit();
            return;
        }
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        if (transportOnly) {
            QNetworkRequest request = network::request(api("animals"));
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
            QNetworkReply* reply = network::manager().get(request);
            QObject::connect(reply, &QNetworkReply::finished, &app, [&, reply, started] {
                reply->readAll();
                reply->deleteLater();
                costs.push_back(double(started->nsecsElapsed()) / 1e6);
                QTimer::singleShot(0, &app, next);
            });
            return;
        }
        API::animals()
            .get()
            .then(&app,
                  [&, started](const std::vector<bf::DataAnimal>& catalogue) {
                      costs.push_back(double(started->nsecsElapsed()) / 1e6 - waitMs);
                      animals = catalogue.size();
                      QTimer::singleShot(0, &app, next);
                  })
            .onFailed(&app, [&](const RequestFailed& failure) {
                std::fprintf(stderr, "request failed: %s\n", failure.what());
                failed = true;
                app.quit();
            });
    };
    QTimer::singleShot(0, &app, next);
    app.exec();
    if (failed || costs.empty())
        return 1;

    // The first request opens the TLS connection: reported apart.
    const double first = costs.front();
    std::vector<double> sorted(costs.begin() + 1, costs.end());
    std::sort(sorted.begin(), sorted.end());
    if (transportOnly)
        std::printf("GET animals, transport only, %zu requests after the first (first: %.2f ms)\n", sorted.size(), first);
    else
        std::printf("AnimalsProvider.get, %d animals, %zu requests after the first (first: %.2f ms)\n",
                    int(animals), sorted.size(), first);
    std::printf("%s: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                transportOnly ? "cost" : "runner cost beyond the 250 ms wait", percentile(sorted, 0.5),
                percentile(sorted, 0.9), percentile(sorted, 0.99), sorted.back());
    std::printf("log text formatted per request: %zu bytes\n", logBytes / costs.size());
    return 0;
}
