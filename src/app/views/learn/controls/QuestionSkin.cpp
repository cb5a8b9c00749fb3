/*
 * Builds the parts of the flashcard face, fills them and places them. attached() creates the parts
 * and listens to the face; from then on commit() hands over texts, requests pictures and picks the
 * visible block, and ends in layout(). Loaded pictures come back through pictureArrived(), which
 * keeps them and shows the one that suits the state. While commit() runs, m_committing holds back
 * the layouts its parts ask for. The m_alive token and the links keep replies for an earlier
 * flashcard from reaching the current one.
 */
#include "app/views/learn/controls/QuestionSkin.h"

#include "app/utils/SizeUtil.h"
#include "app/views/learn/controls/Question.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"

#include <QCache>
#include <QPainter>

namespace app {

namespace {

// Draws its picture smoothed into its box. The scaled copies of the pictures drawn lately are
// kept (within a byte budget), so a picture is scaled once per size rather than at every paint,
// and a flashcard that comes again (the next round, browsing back) is not scaled again.
class FacePicture : public platform::ui::Picture {
public:
    static constexpr qsizetype SCALED_BUDGET = 6 * 1024 * 1024;

    using Picture::Picture;

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage source = image();
        if (source.isNull())
            return;
        const QRect place = placement(source.deviceIndependentSize().toSize(), size(), ScaleMode::Fit).toRect();
        if (place.isEmpty())
            return;
        QImage scaled;
        // One scaled copy is kept per source picture. A copy of another size, as after a resize,
        // fails the test and is replaced by the insert below.
        if (const QImage* kept = m_scaled.object(source.cacheKey()); kept && kept->size() == place.size()) {
            scaled = *kept;
        } else {
            // The ratio is ignored so that the result has exactly the size of place. A scale that
            // kept the ratio could come out a pixel off, and the size test above would then fail
            // at every paint.
            scaled = drawable(source.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // A scaled picture of 800 x 400 at four bytes a pixel costs 1250 of the 6144 KiB. The
            // cache owns the copy it is given and deletes it at once if it costs more than the
            // whole budget, so painting uses scaled and not the cached object.
            m_scaled.insert(source.cacheKey(), new QImage(scaled), std::max<qsizetype>(1, scaled.sizeInBytes() / 1024));
        }
        QPainter p(this);
        p.drawImage(place.topLeft(), scaled);
    }

private:
    // Photographs are opaque even when decoded with an alpha channel: without one they are
    // copied onto the screen rather than blended.
    static QImage drawable(QImage image) {
        if (!image.hasAlphaChannel())
            return image.convertToFormat(QImage::Format_RGB32);
        // This format has four bytes a pixel, which lets the loop read each line as QRgb. A single
        // pixel that is not opaque is enough to keep the alpha channel.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        const int width = image.width();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                if (qAlpha(line[x]) != 255)
                    return image;
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }

    QCache<qint64, QImage> m_scaled{int(SCALED_BUDGET / 1024)}; // cost in KiB
};

} // namespace

QuestionSkin::QuestionSkin() = default;

// The parts are held by QPointer, so those that detached() or their parent has already deleted
// read as null here, and deleting null does nothing.
QuestionSkin::~QuestionSkin() {
    // Parts whose signals reach this skin go before it, also when the host is being destroyed.
    delete m_image.data();
    delete m_scroller.data();
}

QString QuestionSkin::pictureAddress(const client::Question& side) {
    // A side whose reply named one picture size holds it as the list-size picture only.
    return side.image.isEmpty() ? side.smallImage() : side.image;
}

void QuestionSkin::attached() {
    QuestionComp* face = host();
    m_image = new FacePicture(face);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setScaleMode(platform::ui::Picture::ScaleMode::Fit);
    // Presses on the picture go to the face behind it.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_scroller = new platform::ui::Scroller(face);
    m_scroller->setObjectName(QStringLiteral("scroller"));
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layout() sizes the content itself, so the scroll area must not stretch it to its own size.
    m_scroller->setWidgetResizable(false);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setScrollerSkin(std::make_unique<platform::ui::DefaultScrollerSkin>());
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scroller->setStyleSheet(QStringLiteral("background: transparent;"));

    m_viewport = new QWidget;
    m_viewport->setObjectName(QStringLiteral("viewportGroup"));
    m_viewport->setAutoFillBackground(false);
    m_question = new Question(m_viewport);
    m_question->setObjectName(QStringLiteral("question"));
    m_answer = new Question(m_viewport);
    m_answer->setObjectName(QStringLiteral("answer"));
    m_answer->hide();
    for (Question* block : {m_question.data(), m_answer.data()}) {
        block->setFocusPolicy(Qt::NoFocus);
        // A block that wants another height needs a new layout. During commit() the signal is
        // passed over, because the layout() at its end covers it.
        QObject::connect(block, &Question::preferredHeightChanged, face, [this] {
            if (host() && !m_committing)
                layout(host()->size());
        });
    }
    // The scroller takes ownership of the viewport here, so deleting the scroller also deletes the
    // viewport and both blocks.
    m_scroller->setWidget(m_viewport);

    m_flashcardChanged = face->addEventListener(QuestionComp::FLASHCARD_CHANGED, [this](platform::Event&) { commit(); });
    // Picks up a flashcard the face was given before this skin listened.
    commit();
}

void QuestionSkin::detached() {
    m_flashcardChanged.remove();
    m_alive = std::make_shared<int>(0);
    delete m_image.data();
    delete m_scroller.data();
}

QSize QuestionSkin::measure() const { return host()->size(); }

void QuestionSkin::stateChanged(const QString&, const QString&) { commit(); }

// Runs for state changes as well as for new flashcards. The comparison with m_committed keeps a
// mere turn of the face from setting the texts and requesting the pictures again; m_hasCommitted
// lets the first flashcard through even if it equals a default one.
void QuestionSkin::commit() {
    QuestionComp* face = host();
    if (!face || !m_question)
        return;
    // One layout pass at the end, not one for every part that changes.
    m_committing = true;
    if (face->hasFlashcard() && (!m_hasCommitted || face->flashcard() != m_committed)) {
        const client::Flashcard& card = face->flashcard();
        // The blocks take this setting over in setQuestion(), so it has to come first.
        m_question->setHideExample(face->hideExample());
        m_answer->setHideExample(face->hideExample());
        m_question->setQuestion(card.question);
        m_answer->setQuestion(card.answer);
        m_committed = card;
        m_hasCommitted = true;
        m_answerImage = QImage();
        m_questionImage = QImage();
        // Takes away the previous flashcard's picture, which would otherwise stand above the new
        // texts until a reply arrives.
        showPicture(QImage());
        // This member is the token's only strong owner. Replacing it expires the weak copies held
        // by earlier callbacks, which then return before they use the skin.
        m_alive = std::make_shared<int>(0);
        // Both addresses are known before either reply can arrive (a cached one comes at once).
        m_questionLink.clear();
        m_answerLink.clear();
        std::shared_ptr<client::LoadImage> questionCommand, answerCommand;
        if (const QString a = pictureAddress(card.question); !a.isEmpty()) {
            questionCommand = std::make_shared<client::LoadImage>(a);
            m_questionLink = questionCommand->link();
        }
        if (const QString a = pictureAddress(card.answer); !a.isEmpty()) {
            answerCommand = std::make_shared<client::LoadImage>(a);
            m_answerLink = answerCommand->link();
        }
        for (auto [command, questionSide] : {std::pair{questionCommand, true}, std::pair{answerCommand, false}}) {
            if (!command)
                continue;
            std::weak_ptr<int> alive = m_alive;
            command->addCallback([this, alive, questionSide](client::LoadImageEvent& event) {
                if (alive.expired())
                    return;
                const client::ImageData data = event.imageData();
                pictureArrived(questionSide, data.link, data.bitmapData);
            });
            // The callback may run inside this call. m_committing is still set then, so the
            // picture is stored and laid out by the layout() at the end.
            if (const auto& load = face->imageLoader())
                load(command);
        }
    }
    m_question->setVisible(!face->answered());
    m_answer->setVisible(face->answered());
    m_committing = false;
    layout(face->size());
}

void QuestionSkin::pictureArrived(bool questionSide, const QString& link, const QImage& bitmap) {
    // The link must be the one requested for this side of the current flashcard. A null picture is
    // dropped too, so it does not clear what is shown.
    if (bitmap.isNull() || link != (questionSide ? m_questionLink : m_answerLink))
        return;
    // A side's picture is shown when its side is in view, or when the side in view has no picture
    // address. For example, in state "new" an answer picture is only stored if the question has an
    // address, and shown if it has none.
    const QString state = host()->state();
    if (questionSide) {
        m_questionImage = bitmap;
        if (state == QuestionComp::STATE_NEW || (state == QuestionComp::STATE_ANSWER && m_answerLink.isEmpty()))
            showPicture(bitmap);
    } else {
        m_answerImage = bitmap;
        if (state == QuestionComp::STATE_ANSWER || (state == QuestionComp::STATE_NEW && m_questionLink.isEmpty()))
            showPicture(bitmap);
    }
}

void QuestionSkin::showPicture(const QImage& image) {
    // Clearing a box that is already empty needs no new layout.
    if (image.isNull() && m_image->image().isNull())
        return;
    m_image->setImage(image);
    if (host() && !m_committing)
        layout(host()->size());
}

// Works from the middle line outwards. With a scale of 1, a face of 400 x 600 has its middle at
// 300 and a picture box 260 high. A picture of 100 x 200 gets a box 130 wide at (135, 40); a wide
// one is capped at the face's width, and its box keeps the full height.
void QuestionSkin::layout(const QSize& size) {
    if (!m_image || !m_scroller)
        return;
    const double s = SizeUtil::scaleFactor();
    const int w = size.width();
    const int h = size.height();
    const int middle = h / 2;

    const QImage shown = m_image->image();
    const double boxHeight = std::max(0.0, middle - 40 * s);
    double boxWidth = 0;
    if (!shown.isNull() && shown.height() > 0)
        boxWidth = std::min<double>(w, boxHeight * shown.width() / shown.height());
    m_image->setGeometry(QRectF((w - boxWidth) / 2, middle - boxHeight, boxWidth, boxHeight).toRect());
    m_image->setVisible(!shown.isNull());

    // The lower part takes what is left rather than another half, so an odd height loses no pixel:
    // 601 splits into 300 and 301.
    m_scroller->setGeometry(0, middle, w, h - middle);
    const int blockWidth = std::max(0, int(w - 6 * s));
    const int left = int(4 * s);
    const int top = int(10 * s);
    int contentHeight = 0;
    // isVisibleTo() asks whether the block would show if the viewport did, so the side in view is
    // measured even while the face itself is not on screen.
    for (Question* block : {m_question.data(), m_answer.data()}) {
        // The side out of view is measured when it shows.
        if (!block->isVisibleTo(m_viewport))
            continue;
        const int bh = block->preferredHeight(blockWidth);
        // The block gets the very height it asked for, so its resizeEvent() finds nothing to
        // signal and does not lead back here.
        block->setGeometry(left, top, blockWidth, bh);
        contentHeight = bh;
    }
    // The content may be higher than the scroller, and the difference is what can be scrolled.
    m_viewport->resize(w, top + contentHeight);
}

} // namespace app
