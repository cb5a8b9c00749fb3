#pragma once

#include "app/globals/BrandIcons.h"
#include "app/globals/IconEnvironment.h"
#include "app/utils/SizeUtil.h"

#include <QImage>

namespace app {

// The application's pictures as bitmaps at fixed sizes in dp, rasterised once and shared by
// every screen, row and skin (users never change them), and the pictures that users size
// themselves. Some entries have a picture of their own on iOS.
class QuarnIcons {
public:
    QuarnIcons(const IconEnvironment& environment, const BrandIcons& brand);
    // Built on first use, after BrandIcons; never rebuilt.
    static const QuarnIcons& instance();

    // Rasterised entries, heights in dp (iOS / other platforms).
    QImage SEARCH;               // 18 / 24
    QImage BACK;                 // 18 / empty
    QImage PLUS;                 // 18
    QImage MENU_IOS;             // 16 / empty
    QImage PLAY;                 // 24: the learning screen's play button
    QImage PLAY_GRAY;            // 24: the same, disabled
    QImage OPT;                  // 22 / 18
    QImage KURSY;                // 18 / 24
    QImage LIST_BUTTON;          // 46: the learn button of rows
    QImage LIST_BUTTON_INACTIVE; // 46: nothing to learn
    QImage CAMERA;               // 16
    QImage IMAGE;                // 16
    QImage EDIT;                 // 16
    QImage MIC_INACTIVE;         // 88
    QImage MIC_ACTIVE;           // 88
    QImage MIC_OK;               // 88
    QImage MIC_FAIL;             // 88
    QImage MIC_SPINNER;          // 88
    QImage KEYBOARD_WHITE;       // 10
    QImage SPEECH;               // 22
    QImage SPEECH_GRAY;          // 22
    QImage SPEECH_WHITE;         // 22
    QImage BULB;                 // 22
    QImage BULB_GRAY;            // 22
    QImage TRASH;                // 22
    QImage NAPIS;                // 20: lessons that come from a course
    QImage PIC_GRAY;             // int(SizeUtil::getSize()) dp
    QImage DELETE;               // 18
    QImage TRIANGLE;             // 10
    QImage SORT;                 // 10

    // Pictures handed out as they are; the five modes in the order of the mode numbers 0 to 4.
    Picture LOOKING, IF_KNOW, CHOOSE, COPY, TEXT;
    Picture LOOKING_BLUE, IF_KNOW_BLUE, CHOOSE_BLUE, COPY_BLUE, TEXT_BLUE;
    Picture YES, NO;
    Picture PLACEHOLDER;      // folders and courses
    Picture SET_PLACEHOLDER;  // lessons and flashcards
    Picture SEARCH_IOS, PLUS_IOS;
    Picture PLAY_GRAY_SVG, PLAY2_GRAY_SVG;

    // The edition's pictures, taken over from BrandIcons.
    QImage LOGO_F, LOGO_MENU, LOGO_MINI, LOGO_PORTRAIT, LOGO_LANDSCAPE, ZOOM_PORTRAIT, ZOOM_LANDSCAPE;
    Picture LOGO_2;

    // A built-in picture by its file name under the icons resource.
    static Picture picture(const QString& name);
};

} // namespace app
