#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace app {

// The splash picture of the application: the edition's logo on the application's background
// until the first screen is up. It has two embedded pictures, P (portrait) and L (landscape), each
// the picture of one source; a source's orientation follows from its picture's class name (the
// part after the first "_": "P" portrait, "L" landscape, anything else every orientation). The
// source shown is the one that matches the window's current orientation, so it follows a turn.
class SuperQuarnSplashScreen : public QWidget {
public:
    enum class Orientation { Any, Portrait, Landscape };

    struct Source {
        QString className; // e.g. "SuperQuarnSplashScreen_P"
        QImage picture;
        Orientation orientation = Orientation::Any;
    };

    explicit SuperQuarnSplashScreen(QWidget* parent = nullptr);

    // The two embedded pictures.
    static QImage P();
    static QImage L();

    static Orientation orientationOf(const QString& className);
    // The window's orientation now: wider than high is landscape.
    Orientation orientation() const;
    // The source for an orientation: the one made for it, else one for every orientation.
    const Source* sourceFor(Orientation orientation) const;
    const Source* currentSource() const { return sourceFor(orientation()); }
    const std::vector<Source>& sources() const { return m_sources; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addSource(const QString& className, const QImage& picture);

    std::vector<Source> m_sources;
};

} // namespace app
