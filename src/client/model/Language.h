/*
 * Describes a language as a plain value with gadget properties, comparable field by field.
 */
#pragma once

#include <QMetaType>
#include <QString>

namespace client {

// A language that lessons can use.
struct Language {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(bool popular MEMBER popular)
    Q_PROPERTY(QString name_pl MEMBER name_pl)
public:
    // Declaring the constructor below would otherwise remove this one, which QMetaType needs to
    // create an empty record.
    Language() = default;
    // Leaves popular false and name_pl null; set them afterwards. A lone QString converts
    // implicitly to a Language.
    Language(QString code, QString name = {}, QString image = {})
        : code(std::move(code)), name(std::move(name)), image(std::move(image)) {}

    QString code;
    QString name;
    QString image; // the flag picture
    bool popular = false;
    QString name_pl;

    bool operator==(const Language&) const = default;
};

} // namespace client
