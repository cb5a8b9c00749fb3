/*
 * Turns the operation XML into a table of calls with a look-up by name. parse streams through the
 * elements once, whatever their nesting, and fills the list and the name index together; find goes
 * through the index to the row. embedded runs parse on the bundled resource and hands out that
 * same table from then on.
 */
#include "client/api/internal/ServiceDescription.h"

#include <QFile>
#include <QXmlStreamReader>

#include <stdexcept>

// Static libraries do not register their resources on their own.
static void initOperationsResource() { Q_INIT_RESOURCE(client_operations); }

namespace client {

const ServiceCall* ServiceDescription::find(const QString& name) const {
    const auto it = m_index.constFind(name);
    // The pointer leads into calls, so it holds only while that list is unchanged.
    return it == m_index.constEnd() ? nullptr : &calls[*it];
}

ServiceDescription ServiceDescription::parse(const QByteArray& xml) {
    ServiceDescription table;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("service")) {
            table.endpoint = reader.attributes().value(QLatin1String("endpoint")).toString();
        } else if (reader.name() == QLatin1String("call")) {
            ServiceCall call;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                call.attributes.insert(attribute.name().toString(), attribute.value().toString());
            // The first row of a name wins, as a look-up by name finds it.
            if (!table.m_index.contains(call.name()))
                table.m_index.insert(call.name(), table.calls.size());
            // The row is moved from here, so its name has to be read and indexed before.
            table.calls.append(std::move(call));
        }
    }
    // A syntax error also ends the loop, so only this check tells a broken table from a finished
    // one.
    if (reader.hasError())
        throw std::runtime_error("operation table: " + reader.errorString().toStdString());
    return table;
}

const ServiceDescription& ServiceDescription::embedded() {
    // If the lambda throws, the static stays unset and the next call tries again.
    static const ServiceDescription table = [] {
        initOperationsResource();
        QFile file(QStringLiteral(":/api/operations.xml"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("operation table missing from the resources");
        return parse(file.readAll());
    }();
    return table;
}

} // namespace client
