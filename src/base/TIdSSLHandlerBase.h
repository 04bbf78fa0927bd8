#pragma once

#include "base/TIdSSLContext.h"
#include "base/TIdSSLOptions.h"

#include <memory>

// What the client and the server handler share: their options, their context and the verify and
// status events, which the context calls back while a handshake runs.
class TIdSSLHandlerBase
{
    // The events live in a block of their own that a handshake holds while it calls one, so that
    // an event already begun outlives the handler (see the destructor). Declared before the
    // events, which refer into it.
    std::shared_ptr<TIdSSLContext::TEvents> FEvents = std::make_shared<TIdSSLContext::TEvents>();

public:
    TIdSSLHandlerBase() = default;
    virtual ~TIdSSLHandlerBase();
    TIdSSLHandlerBase(const TIdSSLHandlerBase&) = delete;
    TIdSSLHandlerBase& operator=(const TIdSSLHandlerBase&) = delete;

    TIdSSLOptions& SSLOptions() { return FOptions; }
    const TIdSSLOptions& SSLOptions() const { return FOptions; }
    TIdSSLContext* SSLContext() const { return FContext.get(); }

    TIdSSLContext::TVerifyPeerEvent& OnVerifyPeer = FEvents->OnVerifyPeer;
    TIdSSLContext::TStatusInfoEvent& OnStatusInfo = FEvents->OnStatusInfo;

protected:
    // Makes and initialises a new context from the options, replacing any former one.
    void MakeContext(TIdSSLCtxMode mode);

private:
    TIdSSLOptions FOptions;
    std::unique_ptr<TIdSSLContext> FContext;
};
