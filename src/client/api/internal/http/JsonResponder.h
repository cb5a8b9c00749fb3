#pragma once

#include "client/api/MiraboResponder.h"
#include "client/event/ResultEvent.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QString>

#include <memory>

namespace client {

class IReviver;
class ITransformer;
class JsonDecoder;
class JsonTree;

// Turns the reply of a JSON call into the command's result event, or an error body into a
// JsonFaultEvent / ValidationFaultEvent, and anything else that fails into a GenericFaultEvent.
// Every reply ends in exactly one command event; a reply that cannot be read (a body that does not
// unpack, a text that is no JSON or does not fit the data class) ends in a GenericFaultEvent with
// the fault code RpcFault::DECODE_FAILED rather than an exception.
//
// Replies with content are decoded DECODE_DELAY_MS after they arrived, on a one-shot timer, so a
// result never arrives inside the call that made the request. Must be owned by a std::shared_ptr:
// it keeps itself alive until that timer has fired.
class JsonResponder final : public MiraboResponder, public std::enable_shared_from_this<JsonResponder> {
public:
    static inline const QString VALIDATION_ERROR = QStringLiteral("validation_error");
    static constexpr qint32 NO_CONTENT = 204;
    static constexpr int DECODE_DELAY_MS = 20;

    JsonResponder(const ResultEventClass& resultEvent, QString resultEventType, QMetaType resultDataType,
                  std::shared_ptr<const IReviver> reviver = {}, std::shared_ptr<const ITransformer> transformer = {});
    ~JsonResponder() override;

protected:
    void handleResult(const RpcResultEvent& event) override;
    void handleFault(const RpcFaultEvent& event) override;

private:
    enum class FaultClass { None, Json, Validation };

    void handleErrorBody(const QByteArray& text, qint32 statusCode);
    void decodeLater(QMetaType type, JsonTree tree, qint32 statusCode);
    void decodeNow(QMetaType type, JsonTree& tree, qint32 statusCode);
    void dispatchResult(const QVariant& result);
    void dispatchUnreadable(const QString& reason, qint32 statusCode, const QByteArray& text);
    qint64 elapsed() const { return m_started.elapsed(); }

    const ResultEventClass* m_resultEvent;
    QString m_resultEventType;
    QMetaType m_resultDataType;
    std::shared_ptr<const IReviver> m_reviver;
    std::shared_ptr<const ITransformer> m_transformer;
    // While a reply is handled.
    FaultClass m_faultClass = FaultClass::None;
    std::unique_ptr<JsonDecoder> m_decoder;
    QElapsedTimer m_started;
};

} // namespace client
