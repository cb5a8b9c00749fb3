#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::ui {

// The properties of one style class as written in a style file: name -> value text.
using StyleProperties = QHash<QString, QString>;

// A resolved set of style properties with typed readers. Values stay text until read, so the
// same property can be read as a colour, a number or a list.
class Styles {
public:
    Styles() = default;
    explicit Styles(StyleProperties properties) : m_properties(std::move(properties)) {}

    bool has(const QString& name) const { return m_properties.contains(name); }
    QString text(const QString& name, const QString& fallback = {}) const;
    double number(const QString& name, double fallback = 0) const;
    // A length written for density 240, scaled to the given density (default: the application's).
    double scaled(const QString& name, double fallback = 0, int density = 0) const;
    QColor color(const QString& name, const QColor& fallback = Qt::black) const;
    QList<double> numbers(const QString& name) const;
    QList<QColor> colors(const QString& name) const;
    bool flag(const QString& name, bool fallback = false) const;

    // "fontFamily", "fontSize" (pixels at density 240, scaled), "fontWeight" (bold, normal or a
    // number), "fontStyle" (italic).
    QFont font(int density = 0) const;

    const StyleProperties& properties() const { return m_properties; }
    void set(const QString& name, const QString& value) { m_properties.insert(name, value); }
    void merge(const StyleProperties& over);

    static QColor parseColor(const QString& text, bool* ok = nullptr);

private:
    StyleProperties m_properties;
};

// Named style classes read from style files.
//
// The format, one file per area (a designer edits it as text):
//
//   /* comments like this */
//   * { fontFamily: DejaVu Sans; fontSize: 20; color: #333333; }   -- every component
//   Button { skinClass: DefaultButtonSkin; }                        -- a component kind
//   .greenButton2, .quizButton { inColor: #8CC63F; outColor: #5E9A1C; textShadowAlpha: 0.4; }
//
// A selector is "*", a component kind (its class name) or "." + a style name. A later rule adds
// to and overrides an earlier one of the same selector. A value runs to the ";" (or "}") and may
// be quoted. Colours are #RGB, #RRGGBB, #AARRGGBB or 0xRRGGBB; lists are separated by commas.
//
// Resolution for a component: "*", then its kinds from the most general class to its own, then
// its style names in the order given, then the properties set on the component itself.
class StyleRegistry {
public:
    StyleRegistry() = default;

    // The application's registry; the kit's own defaults are loaded into it on first use.
    static StyleRegistry& instance();

    // Reads rules; returns one message per rule that could not be read ("<origin>:<line>: ...").
    // The rules that could be read are kept.
    QStringList loadText(const QString& text, const QString& origin = QStringLiteral("styles"));
    QStringList loadFile(const QString& path);   // also ":/..." resource paths
    void clear();

    bool contains(const QString& selector) const { return m_rules.contains(selector); }
    StyleProperties rule(const QString& selector) const { return m_rules.value(selector); }
    QStringList selectors() const { return m_rules.keys(); }

    Styles resolve(const QStringList& kinds, const QStringList& styleNames,
                   const StyleProperties& local = {}) const;

    // Grows on every change, so that holders of resolved styles know to resolve again.
    quint64 generation() const { return m_generation; }

private:
    QHash<QString, StyleProperties> m_rules;
    quint64 m_generation = 1;
};

} // namespace platform::ui
