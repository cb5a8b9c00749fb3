/*
 * Builds a configured row from a factory's recorded settings, properties first and then styles; an
 * empty generator, or one that makes nothing, gives null.
 */
#include "app/comps/renderer/UIFactory.h"

#include "platform/logging/Log.h"

namespace app {

std::unique_ptr<QuarnItemRenderer> UIFactory::newInstance() const {
    std::unique_ptr<QuarnItemRenderer> row = m_generator ? m_generator() : nullptr;
    if (!row)
        return row;
    for (const auto& [name, value] : properties)
        if (row->metaObject()->indexOfProperty(name.constData()) < 0 || !row->setProperty(name.constData(), value))
            platform::Log::getLogger(QStringLiteral("pl.tolvern.comps.renderer.UIFactory"))
                ->warn("{0} has no property {1}", QString::fromLatin1(row->metaObject()->className()),
                       QString::fromLatin1(name));
    for (const auto& [name, value] : styles)
        row->setStyle(name, value);
    return row;
}

} // namespace app
