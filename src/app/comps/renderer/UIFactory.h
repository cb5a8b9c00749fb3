#pragma once

#include "app/comps/renderer/QuarnItemRenderer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace app {

// Makes the rows of a list: an instance of the generator, then its properties (declared
// Q_PROPERTYs, in the order given), then its styles (setStyle, in the order given).
class UIFactory {
public:
    using Generator = std::function<std::unique_ptr<QuarnItemRenderer>()>;

    explicit UIFactory(Generator generator) : m_generator(std::move(generator)) {}
    template <typename Row>
    static UIFactory of() {
        return UIFactory([] { return std::make_unique<Row>(); });
    }

    QList<QPair<QByteArray, QVariant>> properties;
    QList<QPair<QString, QString>> styles;

    UIFactory& withProperty(const QByteArray& name, const QVariant& value) {
        properties.append({name, value});
        return *this;
    }
    UIFactory& withStyle(const QString& name, const QString& value) {
        styles.append({name, value});
        return *this;
    }

    std::unique_ptr<QuarnItemRenderer> newInstance() const;
    template <typename Row>
    std::unique_ptr<Row> newInstanceOf() const {
        auto made = newInstance();
        if (auto* row = qobject_cast<Row*>(made.get())) {
            made.release();
            return std::unique_ptr<Row>(row);
        }
        return nullptr;
    }

private:
    Generator m_generator;
};

} // namespace app
