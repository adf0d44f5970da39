#include "TolviMenuBar/Host/HostSender.h"

#include "TolviBase/Values/Collections.h"

#include <memory>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>

namespace tolvi {
namespace {

QNetworkAccessManager* newManager(QObject* parent) {
    auto* manager = new QNetworkAccessManager(parent);
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

QNetworkRequest headOf(const HostRequest& request) {
    QNetworkRequest head(QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode));
    for (const auto& [name, value] : request.headers) {
        head.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    head.setTransferTimeout(static_cast<int>(request.timeout / 1ms));
    head.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    head.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (request.ignoresCache)
        head.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return head;
}

/// Of a file that has changed since it was measured, Qt would send a part and call that a success.
bool announces(const HostRequest& request, std::int64_t size) {
    return contains(request.headers, std::pair<std::string, std::string>("Content-Length", std::to_string(size)));
}

/// Qt counts a status such as 404 among its errors too, in the ranges above those of the transport.
bool isWhole(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure);
}

HostReply resultOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !isWhole(reply.error()) || reply.bytesAvailable() > HostReply::maxBody) return {};
    return {status.toInt(), reply.readAll().toStdString()};
}

/// The handler runs as an event of its own, outside the network classes, so that it may show a modal alert.
void deliver(HostReply result, QObject* sender, const QPointer<QObject>& owner, HostSender::ReplyHandler handler) {
    auto call = [result = std::move(result), owner, handler = std::move(handler)] {
        if (owner) handler(result);
    };
    QMetaObject::invokeMethod(sender, std::move(call), Qt::QueuedConnection);
}

void deliverWhenFinished(QNetworkReply* reply, QObject* sender, const QPointer<QObject>& owner,
                         HostSender::ReplyHandler handler) {
    // Cut off as soon as the body is known to be too long, announced or not; the reply then has no status.
    QObject::connect(reply, &QNetworkReply::downloadProgress, sender, [reply](qint64 received, qint64 total) {
        if (received > HostReply::maxBody || total > HostReply::maxBody) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, sender, [reply, sender, owner, handler = std::move(handler)] {
        deliver(resultOf(*reply), sender, owner, handler);
        reply->deleteLater();
    });
}

} // namespace

HostSender::HostSender() : shared_(newManager(this)) {}

void HostSender::send(const std::optional<HostRequest>& request) {
    send(request, nullptr, {});
}

void HostSender::send(const std::optional<HostRequest>& request, QObject* owner, ReplyHandler handler) {
    if (!request) return deliver({}, this, owner, std::move(handler));
    const QNetworkRequest head = headOf(*request);
    const QByteArray method = QByteArray::fromStdString(request->method);
    QNetworkReply* reply = request->body.empty()
                               ? shared_->sendCustomRequest(head, method)
                               : shared_->sendCustomRequest(head, method, QByteArray::fromStdString(request->body));
    deliverWhenFinished(reply, this, owner, std::move(handler));
}

void HostSender::upload(const std::optional<HostRequest>& request, FileDescriptor file, QObject* owner,
                        ReplyHandler handler) {
    auto body = std::make_unique<QFile>();
    const bool isOpen = file && body->open(file.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (!request || !isOpen || !announces(*request, body->size())) return deliver({}, this, owner, std::move(handler));
    QNetworkReply* reply = startAlone(*request, body.get());
    body.release()->setParent(reply);
    deliverWhenFinished(reply, this, owner, std::move(handler));
}

QNetworkReply* HostSender::openStream(const HostRequest& request) {
    return startAlone(request, nullptr);
}

QNetworkReply* HostSender::startAlone(const HostRequest& request, QIODevice* body) {
    QNetworkAccessManager* manager = newManager(this);
    QNetworkReply* reply = manager->sendCustomRequest(headOf(request), QByteArray::fromStdString(request.method), body);
    connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);
    return reply;
}

} // namespace tolvi
