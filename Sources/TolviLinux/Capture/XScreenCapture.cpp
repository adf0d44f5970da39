#include "TolviLinux/Capture/XScreenCapture.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Capture/PictureConverter.h"
#include "TolviLinux/Capture/XCursor.h"
#include "TolviLinux/Capture/XScene.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XOrigin.h"

#include <xcb/composite.h>
#include <xcb/sync.h>
#include <xcb/xcbext.h>

namespace tolvi {
namespace {

// Every window is wiped at the start. A stream shows a slow one in a later picture; a still has only the one.
constexpr Seconds streamRepaintWait = 30ms;
constexpr Seconds stillRepaintWait = 1s;
/// A new process has yet to learn which windows are private, which takes a few milliseconds for most: the first picture
/// waits for that rather than leave them out.
constexpr Seconds streamPrivacyWait = 250ms;
constexpr Seconds wipePoll = 1ms;
constexpr PictureConverter::Rows nothingChanged{INT_MAX, 0};
/// Until the first picture the server serves the capture before any other client that has requests waiting, the window
/// list's thousands among them, and each of the capture's round trips no longer waits for them; the list reads while
/// the capture works on its own. Every client has 0.
constexpr std::int32_t openingPriority = 1;

XConnection& withExtensions(XConnection& x) {
    const std::array extensions{&xcb_composite_id, &xcb_damage_id, &xcb_render_id,
                                &xcb_shape_id,     &xcb_shm_id,    &xcb_xfixes_id};
    // All asked at once: a round trip waits its turn behind other clients' requests, which the window list sends in
    // thousands meanwhile.
    for (xcb_extension_t* extension : extensions) xcb_prefetch_extension_data(x.get(), extension);
    xcb_prefetch_extension_data(x.get(), &xcb_sync_id);
    for (xcb_extension_t* extension : extensions) {
        if (!x.has(*extension)) throw CaptureError(std::string("the display server lacks ") + extension->name);
    }
    if (x.has(xcb_sync_id)) xcb_sync_set_priority(x.get(), XCB_NONE, openingPriority);
    // These two refuse a client that has not said which version it speaks.
    xcb_discard_reply(x.get(), xcb_xfixes_query_version(x.get(), 2, 0).sequence);
    xcb_discard_reply(x.get(), xcb_damage_query_version(x.get(), 1, 1).sequence);
    return x;
}

class XCaptureStream final : public CaptureStream {
public:
    XCaptureStream(const Settings& settings, AppIdentities& identities, WindowFilter filter, Seconds repaintWait)
        : formats_(withExtensions(x_)), scene_(x_, formats_, identities, std::move(filter)) {
        configure(settings);
        scene_.hold([](const XScene::Moment&) {});
        scene_.awaitPrivacy(Deadline(std::max(repaintWait, streamPrivacyWait)));
        scene_.awaitRepaint(Deadline(repaintWait));
        for (const Deadline deadline(repaintWait); scene_.isWipedElsewhere() && !deadline.hasPassed();) {
            sleepFor(wipePoll);
        }
    }

    void configure(const Settings& settings) override {
        settings_ = settings;
        aim();
    }

    void refresh() override { isOutdated_ = true; }

    std::optional<Update> update() override {
        XCursor cursor = settings_.showsCursor ? XCursor(x_) : XCursor();
        const bool hasNews = scene_.hasNews();
        if (!x_.isOpen()) throw CaptureError("the display server has gone");
        if (scene_.takeScreenChanged()) aim();
        // The picture before stays until the owners have painted again, and the news waits for the next one.
        if (hasPainted_ && scene_.isWipedElsewhere()) return std::nullopt;
        std::vector<Rect> dirty;
        if (!cursor.looksLike(cursor_)) dirty = {cursor_.frame(), cursor.frame()};
        cursor_ = std::move(cursor);
        if (!hasNews && !isOutdated_ && bounds(dirty).isEmpty()) return std::nullopt;

        Update update{.takenAt = Clock::uptime()};
        // Where the canvas is its own picture, the cursor drawn in it is taken out before it is painted, and drawn
        // again after, whatever has changed.
        const bool isShared = canvas_->isShared();
        if (isShared) covered_.restore(*canvas_);
        scene_.hold([&](const XScene::Moment& moment) {
            update.leftOut = moment.leftOut;
            paint(moment, dirty);
        });
        if (!std::exchange(hasPainted_, true) && x_.has(xcb_sync_id)) xcb_sync_set_priority(x_.get(), XCB_NONE, 0);
        const Rect changed = relativeTo(origin(), bounds(dirty));
        if (changed.isEmpty()) {
            if (isShared) cursor_.draw(*canvas_, origin(), 0, canvas_->view().height, &covered_);
            return std::nullopt;
        }
        const auto top = static_cast<int>(changed.y);
        const auto bottom = static_cast<int>(changed.maxY());
        if (const auto request = std::exchange(screenRequest_, std::nullopt)) {
            canvas_->fetchScreen(*request);
        } else {
            canvas_->fetch(top, bottom);
        }
        if (isShared) {
            cursor_.draw(*canvas_, origin(), 0, canvas_->view().height, &covered_);
        } else {
            cursor_.draw(*canvas_, origin(), top, bottom);
        }
        unconverted_ = {std::min(unconverted_.top, top), std::max(unconverted_.bottom, bottom)};

        for (const Rect& rect : dirty) update.dirty.push_back(inPicture(rect));
        update.windowsChanged = scene_.takeWindowsChanged();
        return update;
    }

    YuvView yuv() override {
        return converter_.yuv(canvas_->view(), settings_.width, settings_.height,
                              std::exchange(unconverted_, nothingChanged));
    }
    Image image() override { return PictureConverter::image(canvas_->view(), settings_.width, settings_.height); }

private:
    Point origin() const { return {area_.x, area_.y}; }

    void aim() {
        if (const auto* area = std::get_if<Rect>(&settings_.target)) {
            const Point corner = desktopOrigin(x_);
            cover({std::floor(area->x + corner.x), std::floor(area->y + corner.y), std::ceil(area->width),
                   std::ceil(area->height)});
            scene_.aim(area_);
        } else {
            cover(area_);
            scene_.aim(settings_.target);
        }
    }

    /// Moves the canvas to a piece of the root window.
    void cover(const Rect& area) {
        const int width = std::max(clampedCast<int>(area.width), 1);
        const int height = std::max(clampedCast<int>(area.height), 1);
        if (!canvas_ || canvas_->view().width != width || canvas_->view().height != height) {
            covered_.forget();
            unconverted_ = {};
            canvas_.emplace(x_, formats_, width, height);
            isScreenFetchable_ = canvas_->canFetchScreen();
            wasStraight_ = false;
        }
        area_ = {area.x, area.y, static_cast<double>(width), static_cast<double>(height)};
        isOutdated_ = true;
    }

    void paint(const XScene::Moment& moment, std::vector<Rect>& dirty) {
        const bool followsWindow = std::holds_alternative<WindowId>(settings_.target);
        // A window that is minimised or withheld keeps its last picture.
        const bool isFrozen = followsWindow && moment.surfaces.empty();
        if (followsWindow && !isFrozen && moment.surfaces.front().frame != area_) cover(moment.surfaces.front().frame);
        if (!isFrozen) dirty.insert(dirty.end(), moment.dirty.begin(), moment.dirty.end());
        if (std::exchange(isOutdated_, false)) dirty = {area_};
        // The canvas in the server is left behind while the screen is taken straight, and is painted anew after.
        const Rect screen{0, 0, static_cast<double>(x_.screen().width_in_pixels),
                          static_cast<double>(x_.screen().height_in_pixels)};
        const bool isStraight = moment.screen != XCB_NONE && isScreenFetchable_ && screen.intersection(area_) == area_;
        if (!isStraight && std::exchange(wasStraight_, false)) dirty = {area_};
        if (isFrozen || bounds(dirty).isEmpty()) return;
        if (isStraight) {
            wasStraight_ = true;
            const Rect changed = relativeTo(origin(), bounds(dirty));
            screenRequest_ =
                canvas_->askScreen(origin(), static_cast<int>(changed.y), static_cast<int>(changed.maxY()));
        } else if (moment.screen != XCB_NONE) {
            canvas_->copy(moment.screen, origin(), bounds(dirty));
        } else {
            canvas_->paint(moment.surfaces, origin(), bounds(dirty));
        }
    }

    Rect bounds(const std::vector<Rect>& dirty) const {
        Rect all;
        for (const Rect& rect : dirty) all = all.united(rect.intersection(area_));
        return all;
    }

    Rect inPicture(const Rect& rect) const {
        const double across = settings_.width / area_.width;
        const double down = settings_.height / area_.height;
        return {(rect.x - area_.x) * across, (rect.y - area_.y) * down, rect.width * across, rect.height * down};
    }

    XConnection x_;
    XPictureFormats formats_;
    XScene scene_;
    Settings settings_;
    Rect area_; ///< What the canvas shows, in whole pixels of the root window.
    std::optional<XCanvas> canvas_;
    XCursor cursor_;
    XCursor::Covered covered_;
    PictureConverter converter_;
    /// The rows of the canvas that have changed since they were last converted.
    PictureConverter::Rows unconverted_;
    bool isOutdated_ = true;
    bool hasPainted_ = false;
    bool isScreenFetchable_ = false;
    bool wasStraight_ = false;
    /// Made under the grab of the moment, and waited for after it.
    std::optional<xcb_shm_get_image_cookie_t> screenRequest_;
};

} // namespace

std::unique_ptr<CaptureStream> XScreenCapture::open(const CaptureStream::Settings& settings, WindowFilter filter) {
    return std::make_unique<XCaptureStream>(settings, identities_, std::move(filter), streamRepaintWait);
}

std::optional<Image> XScreenCapture::still(const Rect& area, WindowFilter filter) try {
    if (area.isEmpty()) return std::nullopt;
    const CaptureStream::Settings settings{area, clampedCast<int>(std::ceil(area.width)),
                                           clampedCast<int>(std::ceil(area.height))};
    XCaptureStream stream(settings, identities_, std::move(filter), stillRepaintWait);
    stream.update();
    return stream.image();
} catch (const CaptureError&) {
    return std::nullopt;
}

} // namespace tolvi
