/*
 * Builds the shared set of pictures: files of the icons resource are taken as Picture values, many
 * are then scaled to bitmaps of a given height in dp, and the logos and zoom pictures are copied
 * from the brand set. The constructor takes density and platform from its arguments, while
 * instance() passes in the current ones and keeps each finished set until the program ends.
 */
#include "app/globals/QuarnIcons.h"
#include "app/utils/SizeUtil.h"

#include <map>
#include <memory>

namespace app {

Picture QuarnIcons::picture(const QString& name) { return Picture::svg(QStringLiteral(":/icons/") + name); }

QuarnIcons::QuarnIcons(const IconEnvironment& e, const BrandIcons& brand) {
    const int d = e.density;
    const bool ios = e.ios;
    // The density is captured once, so these bitmaps all match the environment passed in, whatever
    // the application's density is later.
    auto high = [d](const Picture& p, double dp) { return SizeUtil::multiScaleAt(d, p, SizeUtil::TO_HEIGHT, dp); };
    auto file = [](const char* name) { return picture(QString::fromLatin1(name)); };

    // Assigned before the bitmaps because SEARCH_IOS, PLUS_IOS and the two gray play pictures are
    // read again below; moved after them, they would be scaled while still empty.
    LOOKING = file("mode_looking.svg");
    IF_KNOW = file("mode_if_know.svg");
    CHOOSE = file("mode_choose.svg");
    COPY = file("mode_copy.svg");
    TEXT = file("mode_text.svg");
    LOOKING_BLUE = file("mode_looking_blue.svg");
    IF_KNOW_BLUE = file("mode_if_know_blue.svg");
    CHOOSE_BLUE = file("mode_choose_blue.svg");
    COPY_BLUE = file("mode_copy_blue.svg");
    TEXT_BLUE = file("mode_text_blue.svg");
    YES = file("yes.svg");
    NO = file("no.svg");
    PLACEHOLDER = file("placeholder.svg");
    SET_PLACEHOLDER = file("set_placeholder.svg");
    SEARCH_IOS = file("search_ios.svg");
    PLUS_IOS = file("plus_ios.svg");
    PLAY_GRAY_SVG = file("play_gray.svg");
    PLAY2_GRAY_SVG = file("play2_gray.svg");

    SEARCH = ios ? high(SEARCH_IOS, 18) : high(file("search.svg"), 24);
    // Elsewhere BACK stays a null QImage, as MENU_IOS does below, so shared code has to allow for
    // isNull().
    if (ios)
        BACK = brand.BACK;
    PLUS = high(ios ? PLUS_IOS : file("plus.svg"), 18);
    if (ios)
        MENU_IOS = high(file("menu_ios.svg"), 16);
    PLAY = high(ios ? file("play2.svg") : file("play.svg"), 24);
    PLAY_GRAY = high(ios ? PLAY2_GRAY_SVG : PLAY_GRAY_SVG, 24);
    OPT = ios ? high(file("options_ios.svg"), 22) : high(file("options.svg"), 18);
    KURSY = ios ? high(file("courses_ios.svg"), 18) : high(file("courses.svg"), 24);
    LIST_BUTTON = high(file("learn_button.svg"), 46);
    LIST_BUTTON_INACTIVE = high(file("learn_button_inactive.svg"), 46);
    CAMERA = high(file("camera.svg"), 16);
    IMAGE = high(file("image.svg"), 16);
    EDIT = high(file("edit.svg"), 16);
    MIC_INACTIVE = high(file("mic_inactive.svg"), 88);
    MIC_ACTIVE = high(file("mic_active.svg"), 88);
    MIC_OK = high(file("mic_ok.svg"), 88);
    MIC_FAIL = high(file("mic_fail.svg"), 88);
    MIC_SPINNER = high(file("mic_spinner.svg"), 88);
    KEYBOARD_WHITE = high(file("keyboard_white.svg"), 10);
    SPEECH = high(file("speech.svg"), 22);
    SPEECH_GRAY = high(file("speech_gray.svg"), 22);
    SPEECH_WHITE = high(file("speech_white.svg"), 22);
    BULB = high(file("bulb.svg"), 22);
    BULB_GRAY = high(file("bulb_gray.svg"), 22);
    TRASH = high(file("trash.svg"), 22);
    NAPIS = high(file("napis.svg"), 20);
    // The height comes from the environment instead of a number fixed here.
    PIC_GRAY = high(file("pic_gray.svg"), e.fullPictureSize.toInt());
    DELETE = high(file("delete.svg"), 18);
    TRIANGLE = high(file("triangle.svg"), 10);
    SORT = high(file("sort.svg"), 10);

    LOGO_F = brand.LOGO_F;
    LOGO_2 = brand.LOGO_2;
    LOGO_MENU = brand.LOGO_MENU;
    LOGO_MINI = brand.LOGO_MINI;
    LOGO_PORTRAIT = brand.LOGO_PORTRAIT;
    LOGO_LANDSCAPE = brand.LOGO_LANDSCAPE;
    ZOOM_PORTRAIT = brand.ZOOM_PORTRAIT;
    ZOOM_LANDSCAPE = brand.ZOOM_LANDSCAPE;
}

const QuarnIcons& QuarnIcons::instance() {
    // One registry per density a run uses (the application has one; galleries draw several).
    static std::map<int, std::unique_ptr<const QuarnIcons>> byDensity;
    // A density not seen before gets an empty pointer, filled just below. Drawing at 160, then
    // 320, then 160 again builds two sets and reuses the first.
    auto& icons = byDensity[SizeUtil::applicationDPI()];
    if (!icons)
        icons = std::make_unique<const QuarnIcons>(IconEnvironment::current(), BrandIcons::instance());
    // Entries are never erased or replaced, so callers may hold the reference.
    return *icons;
}

} // namespace app
