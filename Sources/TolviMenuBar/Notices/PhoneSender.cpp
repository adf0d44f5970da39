#include "TolviMenuBar/Notices/PhoneSender.h"

#include "TolviHostKit/Sharing/DropAPI.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPlatform/Application/WindowServices.h"

#include <QFileDialog>
#include <fcntl.h>
#include <sys/stat.h>

namespace tolvi {
namespace {

constexpr std::size_t filesMax = 10;
constexpr int created = 201;

} // namespace

struct PhoneSender::Tally {
    int running = 0;
    int sent = 0;
    int failed = 0;
};

void PhoneSender::choose() {
    auto* picker = new QFileDialog(nullptr, qString(L10n::t("drop.choose", "Choose files to send to your phone")),
                                   QDir::homePath());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowModality(Qt::ApplicationModal);
    picker->setFileMode(QFileDialog::ExistingFiles);
    picker->setLabelText(QFileDialog::Accept, PlainText::title(L10n::t("drop.send", "Send")));
    connect(picker, &QFileDialog::filesSelected, this, [this](const QStringList& names) {
        std::vector<Path> files;
        for (const QString& name : names) files.emplace_back(QFile::encodeName(name).toStdString());
        send(files);
    });
    context_.platform.windowServices().setCapturable(*picker, true);
    picker->show();
    picker->activateWindow();
}

void PhoneSender::send(const std::vector<Path>& files) {
    if (files.empty()) return;
    const auto tally = std::make_shared<Tally>();
    for (const Path& path : std::span(files).first(std::min(files.size(), filesMax))) upload(path, tally);
    reportWhenDone(*tally);
}

void PhoneSender::upload(const Path& path, const std::shared_ptr<Tally>& tally) {
    // What is checked is what is sent, whatever becomes of the name. A pipe must not hold up the opening.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat facts {};
    // A file that is fit to send but cannot be read has failed; it was not refused.
    if ((file ? fstat(file.get(), &facts) : lstat(path.c_str(), &facts)) != 0) return;
    if (DropAPI::check(S_ISREG(facts.st_mode), facts.st_size)) return;

    HostProcess& host = context_.host;
    ++tally->running;
    host.upload(DropAPI::outboxRequest(host.endpoint(), path.filename().string(), facts.st_size, host.ticket()),
                std::move(file), this, [this, tally](const HostReply& reply) {
                    --tally->running;
                    ++(reply.status == created ? tally->sent : tally->failed);
                    reportWhenDone(*tally);
                });
}

void PhoneSender::reportWhenDone(const Tally& tally) {
    if (tally.running > 0) return;
    if (tally.failed > 0) {
        context_.hud.warn(L10n::t("drop.failed", "Couldn't send to the phone. Is Tolvi running?"));
    } else if (tally.sent > 0) {
        context_.hud.show(
            {"iphone.and.arrow.forward", L10n::t("drop.sent", "Sent to your phone. Open Tolvi there to save it")});
    } else {
        context_.hud.warn(refusal());
    }
}

} // namespace tolvi
