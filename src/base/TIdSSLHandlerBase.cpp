#include "base/TIdSSLHandlerBase.h"

TIdSSLHandlerBase::~TIdSSLHandlerBase()
{
    // Connections still open from our contexts find our events no more: OpenSSL's own verdict
    // stands and status lines go nowhere. A handshake that has already taken hold of the events
    // (inside one, or about to call one) keeps them alive and runs its call to the end after this
    // returns; the events are freed when it does. This does not wait for it: whatever an event
    // captures must outlive the call.
    FEvents.reset();
}

void TIdSSLHandlerBase::MakeContext(TIdSSLCtxMode mode)
{
    auto context = std::make_unique<TIdSSLContext>();
    context->ReadOptions(FOptions);
    context->VerifyOn = static_cast<bool>(OnVerifyPeer);
    context->StatusInfoOn = static_cast<bool>(OnStatusInfo);
    // The context calls the handler's events as they are at the time of the handshake. A
    // connection may outlive the handler (the OpenSSL context lives as long as its last
    // connection): then OpenSSL's own verdict stands and status lines go nowhere.
    const std::weak_ptr<TIdSSLContext::TEvents> events = FEvents;
    context->OnVerifyPeer = [events](X509* certificate, bool ok, int depth, int error) {
        const auto held = events.lock();
        if (!held || !held->OnVerifyPeer)
            return ok;
        return held->OnVerifyPeer(certificate, ok, depth, error);
    };
    context->OnStatusInfo = [events](const QString& message) {
        const auto held = events.lock();
        if (held && held->OnStatusInfo)
            held->OnStatusInfo(message);
    };
    context->InitContext(mode);
    FContext = std::move(context);
}
