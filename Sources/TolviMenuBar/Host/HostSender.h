#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviHostKit/Wire/HostRequest.h"

#include <functional>

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace tolvi {

/// Sends every request to the host: through no proxy, after no redirect and with no cookies, so that a ticket goes
/// nowhere else. It takes a builder's result as it is: an absent request opens no connection, and its reply has no
/// status.
class HostSender : public QObject {
public:
    /// Called once, from the event loop, unless its owner or the sender is gone by then.
    using ReplyHandler = std::function<void(const HostReply&)>;

    HostSender();

    void send(const std::optional<HostRequest>& request);
    void send(const std::optional<HostRequest>& request, QObject* owner, ReplyHandler handler);
    /// The file is the body, read from disk as it goes. Nothing is sent unless it has the request's `Content-Length`.
    void upload(const std::optional<HostRequest>& request, FileDescriptor file, QObject* owner, ReplyHandler handler);
    /// A reply to read as it comes. The caller deletes it.
    QNetworkReply* openStream(const HostRequest& request);

private:
    /// A long transfer gets a connection of its own, or a few of them would hold up every short request.
    QNetworkReply* startAlone(const HostRequest& request, QIODevice* body);

    QNetworkAccessManager* shared_;
};

} // namespace tolvi
