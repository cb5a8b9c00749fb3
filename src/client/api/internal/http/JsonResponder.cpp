/*
 * Turns the body of an RPC reply into a command event: it unpacks the bytes, strips a byte order
 * mark, parses them into a JsonTree and decodes the tree into the expected data type. Bodies with
 * a status from 400 to 599, and faults whose text mentions "error", go through handleErrorBody,
 * which picks the fault type to decode instead. Both roads meet in decodeLater and decodeNow,
 * where m_faultClass, set before the timer starts, decides which event goes out. Empty bodies,
 * EmptyObject commands and replies that fail to unpack or parse are dispatched at once, without
 * the delay.
 */
#include "client/api/internal/http/JsonResponder.h"

#include "client/api/AppVersion.h"
#include "client/api/internal/ITransformer.h"
#include "client/api/internal/JSONUtil.h"
#include "client/api/internal/http/HttpService.h"
#include "client/event/FaultEvents.h"
#include "client/model/Fault.h"
#include "client/model/ModelTypes.h"
#include "client/model/SmallResults.h"
#include "client/utils/json/JsonDecoder.h"
#include "platform/events/UncaughtError.h"
#include "platform/logging/Log.h"
#include "platform/reflect/Secret.h"

#include <QRegularExpression>
#include <QTimer>

#include <exception>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.JsonResponder"));
    return log;
}

// Runs after unpacking and before the emptiness checks in handleResult, so a body that holds
// nothing but the mark counts as empty there.
QByteArray withoutByteOrderMark(QByteArray text) {
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return text;
}

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The fault event as a log line, with every secret masked: secret headers and any secret
// parameter or key in the texts.
QString maskedDump(const RpcFaultEvent& event) {
    QStringList headers;
    for (auto it = event.headers.cbegin(); it != event.headers.cend(); ++it)
        headers << it.key() + QLatin1Char('=')
                       + (platform::isSecretName(it.key()) ? platform::SECRET_MASK : it.value().toString());
    const QVariant& content = event.fault.content;
    // Raw bytes are logged by size alone, for instance "<2048 bytes>"; other content goes through
    // shownText.
    const QString contentText = content.metaType() == QMetaType::fromType<QByteArray>()
                                    ? QStringLiteral("<%1 bytes>").arg(content.toByteArray().size())
                                    : HttpService::shownText(content.toString().toUtf8());
    // One arg() call with all the texts fills the placeholders in a single pass, so a "%1" that
    // happens to stand in a fault text is not replaced by a later argument.
    QString dump = QStringLiteral("[FaultEvent statusCode=%1 faultCode=%2 faultString='%3' faultDetail='%4' "
                                  "rootCause='%5' content='%6' headers={%7}]")
                       .arg(QString::number(event.statusCode), event.fault.faultCode, event.fault.faultString,
                            event.fault.faultDetail, event.fault.rootCause, contentText,
                            headers.join(QLatin1String(", ")));
    // The loop above masks a header by its name; this pass over the finished line covers secrets
    // inside the fault texts and the content.
    return platform::maskSecretsInText(dump);
}

} // namespace

// Keeps the address of resultEvent, not a copy, so that object must outlive the responder,
// including the time it waits on the decode timer.
JsonResponder::JsonResponder(const ResultEventClass& resultEvent, QString resultEventType,
                             QMetaType resultDataType, std::shared_ptr<const IReviver> reviver,
                             std::shared_ptr<const ITransformer> transformer)
    : m_resultEvent(&resultEvent), m_resultEventType(std::move(resultEventType)),
      m_resultDataType(resultDataType), m_reviver(std::move(reviver)), m_transformer(std::move(transformer)) {}

JsonResponder::~JsonResponder() = default;

void JsonResponder::handleResult(const RpcResultEvent& event) {
    // The later "in {0}" log lines count from here, so the time logged after decoding includes the
    // wait of DECODE_DELAY_MS.
    m_started.start();
    QByteArray text;
    try {
        text = JSONUtil::decodeGzip(event.body);
    } catch (const std::exception& e) {
        // Nothing readable came out of the body, so the fault is sent without content; a parse
        // failure further down passes its text along.
        dispatchUnreadable(describe(e), event.statusCode, {});
        return;
    }
    if (logger()->isDebugEnabled()) {
        if (AppVersion::isSnapshot())
            logger()->debug("ungzipped in {0}:\n{1}", elapsed(), HttpService::shownText(text));
        else
            logger()->debug("ungzipped in {0}", elapsed());
    }
    text = withoutByteOrderMark(std::move(text));

    // Tested before the EmptyObject case, so that an error reply to a command without content
    // still ends in a fault.
    if (event.statusCode >= 400 && event.statusCode <= 599) {
        handleErrorBody(text, event.statusCode);
        return;
    }

    // Neither an unexpected status nor an unexpected body fails such a command: status 200 with
    // the body "{}" logs two warnings and still delivers the EmptyObject.
    if (m_resultDataType == QMetaType::fromType<EmptyObject>()) {
        if (event.statusCode != NO_CONTENT)
            logger()->warn("Assumed no content but received status code {0}", event.statusCode);
        if (!text.isEmpty())
            logger()->warn("Assumed no content but received {0}", HttpService::shownText(text));
        dispatchResult(QVariant::fromValue(EmptyObject::INSTANCE));
        return;
    }

    logger()->debug("Constructing {0} from JSON", m_resultEvent->name);
    JsonTree tree;
    try {
        // An empty body counts as a null result, not as a fault: the result event carries an
        // invalid QVariant.
        if (text.isEmpty()) {
            logger()->warn("WARNING!!! Received an empty string - Constructing {0} with null value",
                           m_resultEvent->name);
            dispatchResult(QVariant());
            return;
        }
        // The reviver and the transformer apply to results only; handleErrorBody parses without
        // them.
        tree = JSONUtil::parse(text, m_reviver.get(), m_transformer.get());
        if (JsonNode* root = tree.root(); root->isObject()) {
            // Present even when the reply named no ETag, then without a value.
            const QVariant etag = event.headers.value(QStringLiteral("etag"));
            // Put into the tree before decoding, so the data class can read it like any other key.
            // A reply whose root is an array or a plain value gets none.
            root->insert(tree, "etag", etag.isValid() ? tree.makeString(etag.toString()) : tree.makeNull());
        }
    } catch (const std::exception& e) {
        dispatchUnreadable(describe(e), event.statusCode, text);
        return;
    }
    logger()->debug("Objectified in in {0}", elapsed());
    // m_faultClass is still None on this road, which makes decodeNow send a result event.
    decodeLater(m_resultDataType, std::move(tree), event.statusCode);
}

void JsonResponder::handleFault(const RpcFaultEvent& event) {
    const QVariant& content = event.fault.content;
    // A rough test only: the word may stand anywhere in the text. handleErrorBody then decides
    // whether it really is a JSON object.
    if (content.metaType() == QMetaType::fromType<QString>() && content.toString().contains(QLatin1String("error"))) {
        m_started.start();
        handleErrorBody(withoutByteOrderMark(content.toString().toUtf8()), event.statusCode);
        return;
    }
    logger()->warn("no fault content");
    logger()->warn(maskedDump(event));
    dispatchCommandEvent(QVariant::fromValue(event.fault),
                         std::make_shared<GenericFaultEvent>(event.fault, event.statusCode, true));
}

void JsonResponder::handleErrorBody(const QByteArray& text, qint32 statusCode) {
    JsonTree tree;
    bool parsed = false;
    try {
        tree = JSONUtil::parse(text);
        // Only an object can be an error body; any other JSON value is treated like a text that
        // is not JSON.
        parsed = tree.root()->isObject();
    } catch (const std::exception&) {
    }
    if (!parsed) {
        RpcFault fault;
        fault.faultCode = QStringLiteral("500");
        // Shown and logged: the start of an error page is enough.
        fault.faultString = HttpService::shownText(text);
        // The code and the status are both 500 here, whatever statusCode says: an HTML page sent
        // with status 404 goes out as a GenericFaultEvent with status 500.
        dispatchCommandEvent(QVariant::fromValue(fault), std::make_shared<GenericFaultEvent>(fault, 500, true));
        return;
    }
    // {"error":"validation_error"} is decoded as a ValidationFault. A missing "error", one that is
    // no string, or any other text leads to a plain Fault.
    const JsonNode* error = tree.root()->value("error");
    const bool validation = error && error->isString() && error->toString() == VALIDATION_ERROR;
    // Must be set before the decoding is scheduled, because decodeNow gets the type as an argument
    // but reads the fault class from the member.
    m_faultClass = validation ? FaultClass::Validation : FaultClass::Json;
    decodeLater(validation ? QMetaType::fromType<ValidationFault>() : QMetaType::fromType<Fault>(), std::move(tree),
                statusCode);
}

void JsonResponder::decodeLater(QMetaType type, JsonTree tree, qint32 statusCode) {
    registerModelTypes();
    m_decoder = std::make_unique<JsonDecoder>();
    // The tree moves to the heap so that the timer's callback shares it instead of copying it.
    // shared_from_this() below throws std::bad_weak_ptr if no shared_ptr owns the responder.
    auto input = std::make_shared<JsonTree>(std::move(tree));
    // Run from the loop: what a callback or a listener of the command throws stops here, as it
    // does on the transport's own road.
    QTimer::singleShot(DECODE_DELAY_MS, [self = shared_from_this(), type, input, statusCode] {
        platform::runGuarded([&] { self->decodeNow(type, *input, statusCode); });
    });
}

void JsonResponder::decodeNow(QMetaType type, JsonTree& tree, qint32 statusCode) {
    QVariant decoded;
    QString failure;
    try {
        m_decoder->decode(type, std::move(tree));
        decoded = m_decoder->decoded();
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    logger()->debug("Decoded in {0}", elapsed());
    m_decoder.reset();
    // Null, not empty, means that nothing was thrown: an exception with an empty message gives an
    // empty text that is not null, and still ends in a fault. The decoder is already released at
    // this point, whatever the outcome.
    if (!failure.isNull()) {
        dispatchUnreadable(failure, statusCode, {});
        return;
    }
    // The decoded value goes out twice in each fault case, once as the plain QVariant and once
    // unpacked into the typed event.
    switch (m_faultClass) {
    case FaultClass::Validation:
        dispatchCommandEvent(decoded, std::make_shared<ValidationFaultEvent>(decoded.value<ValidationFault>(), true));
        break;
    case FaultClass::Json:
        dispatchCommandEvent(decoded, std::make_shared<JsonFaultEvent>(decoded.value<Fault>(), true));
        break;
    case FaultClass::None:
        dispatchResult(decoded);
        break;
    }
}

void JsonResponder::dispatchResult(const QVariant& result) {
    dispatchCommandEvent(result, m_resultEvent->create(result, m_resultEventType, true));
}

// The reason becomes the fault string. The text is attached as content only when there is some,
// otherwise the content stays an invalid QVariant.
void JsonResponder::dispatchUnreadable(const QString& reason, qint32 statusCode, const QByteArray& text) {
    logger()->warn("Could not read the reply to {0}: {1}", m_resultEvent->name, reason);
    RpcFault fault;
    fault.faultCode = RpcFault::DECODE_FAILED;
    fault.faultString = reason;
    if (!text.isEmpty())
        fault.content = QString::fromUtf8(text);
    dispatchCommandEvent(QVariant::fromValue(fault), std::make_shared<GenericFaultEvent>(fault, statusCode, true));
}

} // namespace client
