#include "TolviMenuBar/Host/HostEventsClient.h"

#include "TolviHostKit/Events/EventsAPI.h"
#include "TolviMenuBar/Host/HostProcess.h"

#include <QNetworkReply>

namespace tolvi {

HostEventsClient::HostEventsClient(HostProcess& host, HostEventRoutes routes)
    : host_(host), routes_(std::move(routes)), wasEnabled_(routes_.noticesEnabled()) {
    wait_.setSingleShot(true);
    wait_.callOnTimeout(this, &HostEventsClient::attempt);
}

HostEventsClient::~HostEventsClient() {
    if (reply_) reply_->disconnect(this);
    delete reply_.data();
}

void HostEventsClient::start() {
    if (std::exchange(isStarted_, true)) return;
    delay_ = {};
    attempt();
}

void HostEventsClient::stop() {
    isStarted_ = false;
    wait_.stop();
    std::erase_if(backlog_, [](const auto& event) { return event.has_value(); });
    endAttempt();
    routeBacklog();
}

void HostEventsClient::preferencesChanged() {
    const bool enabled = routes_.noticesEnabled();
    if (std::exchange(wasEnabled_, enabled) && !enabled && routes_.onNoticesDisabled) routes_.onNoticesDisabled();
}

void HostEventsClient::attempt() {
    const auto request = host_.isRunning() ? EventsAPI::request(host_.endpoint(), host_.ticket()) : std::nullopt;
    if (!request) return endAttempt();
    reply_ = host_.openStream(*request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HostEventsClient::checkStatus);
    connect(reply_, &QNetworkReply::readyRead, this, &HostEventsClient::read);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        read();
        endAttempt();
    });
}

void HostEventsClient::checkStatus() {
    if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != HostReply::ok) return endAttempt();
    if (!reader_) reader_.emplace();
}

void HostEventsClient::read() {
    if (!reader_ || !reply_->isOpen()) return;
    for (HostEvent& event : reader_->feed(reply_->readAll().toStdString())) backlog_.emplace_back(std::move(event));
    // Routes run outside the reply's signals, so that one may stop this client or show a modal alert.
    QTimer::singleShot(0, this, &HostEventsClient::routeBacklog);
}

void HostEventsClient::endAttempt() {
    if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    const bool wasAccepted = std::exchange(reader_, std::nullopt).has_value();
    if (wasAccepted) {
        backlog_.emplace_back();
        QTimer::singleShot(0, this, &HostEventsClient::routeBacklog);
    }
    if (isStarted_) wait_.start(std::chrono::ceil<std::chrono::milliseconds>(delay_.next(wasAccepted)));
}

void HostEventsClient::routeBacklog() {
    if (std::exchange(isRouting_, true)) return;
    while (!backlog_.empty()) {
        const std::optional<HostEvent> event = std::move(backlog_.front());
        backlog_.pop_front();
        if (event) {
            routes_.route(*event);
        } else if (routes_.onStreamEnded) {
            routes_.onStreamEnded();
        }
    }
    isRouting_ = false;
}

} // namespace tolvi
