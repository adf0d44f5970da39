#pragma once

#include "Support/Fakes/FakeDesktopPreferences.h"
#include "Support/Fakes/FakePermissionSystem.h"
#include "Support/OffscreenApplication.h"
#include "Support/Printing.h"
#include "Support/StandInHost.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPlatform/Application/WindowServices.h"

#include <QAbstractButton>
#include <gmock/gmock.h>

namespace tolvi::test {

/// Controllers with no display, around the real supervisor and the stand-in host.
class MenuBarTest : public testing::Test {
protected:
    /// Only the ports that every controller needs.
    struct Platform final : ApplicationPlatform, Preferences, WindowServices {
        FakeDesktopPreferences look;

        DesktopPreferences& desktopPreferences() override { return look; }
        Preferences& preferences() override { return *this; }
        WindowServices& windowServices() override { return *this; }
        BundleTools& bundleTools() override { std::abort(); }
        CameraExtensions& cameraExtensions() override { std::abort(); }
        LoginItem& loginItem() override { std::abort(); }
        MicInstallation& micInstallation() override { std::abort(); }
        PermissionSystem& permissionSystem() override { std::abort(); }
        VirtualDisplays& virtualDisplays() override { std::abort(); }
        Workspace& workspace() override { std::abort(); }

        Json read(std::string_view) override { return {}; }
        bool write(std::string_view, const std::string&, const Json&) override { return false; }
        Path downloadsFolder() override { return {}; }

        void setCapturable(QWidget&, bool) override {}
        Subscription showStatusItem(const QIcon&, StatusItem) override { return {}; }
        std::unique_ptr<WebView> makeWebView(WebView::Delegate) override { return {}; }
    };

    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class Condition>
    [[nodiscard]] static bool until(Condition condition) {
        return OffscreenApplication::until(condition);
    }

    [[nodiscard]] bool startHost() {
        host.start();
        return until([&] { return host.isRunning(); });
    }

    /// The title of the alert on top; empty when there is none.
    static std::string alertTitle() {
        const QWidget* alert = QApplication::activeModalWidget();
        return alert ? alert->accessibleName().toStdString() : "";
    }

    static QWidget* named(const QWidget* window, const QString& name) {
        for (QWidget* widget : window ? window->findChildren<QWidget*>() : QWidgetList()) {
            if (widget->isVisible() && widget->accessibleName() == name) return widget;
        }
        return nullptr;
    }

    static void press(const QString& title, const QWidget* window = QApplication::activeModalWidget()) {
        auto* button = qobject_cast<QAbstractButton*>(named(window, title));
        ASSERT_TRUE(button) << title.toStdString();
        button->click();
    }

    OffscreenApplication application;
    StandInHost standIn;
    HostProcess host{
        HostLaunchPlan::development(standIn.path(), {{"PATH", ThisProcess::variable("PATH").value_or("")}})};
    Platform platform;
    AppContext context{.platform = platform, .host = host};
};

} // namespace tolvi::test
