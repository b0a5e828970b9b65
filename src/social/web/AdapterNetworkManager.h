#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Json.h"
#include "engine/base/OrderedMap.h"

#include <optional>
#include <string>

namespace tillwave
{

using QueryParams = OrderedMap<std::string, std::string>;

struct AdapterNetworkQuery
{
    /// The manager's own when left out.
    std::optional<std::string> EntryPoint;
    QueryParams GetParams;

    /// With a table, even an empty one, the request is a form's POST.
    std::optional<QueryParams> PostParams;

    /// The attempts that have failed already, and count against its resends.
    int Iteration = 0;
};

/// A client of a social network's REST API. A transfer that fails is sent again at once, three times.
class AbstractAdapterNetworkManager : public Lifetime
{
public:
    AbstractAdapterNetworkManager(std::string server, std::string entryPoint, std::string secret);
    virtual ~AbstractAdapterNetworkManager() = default;

    void SetServer(std::string newServer, std::string newEntryPoint);

    /// Resolves with the answer's text, unless that is empty.
    Promise<std::string> POSTGET(AdapterNetworkQuery query);

    /// Calls a method with a JSON object of arguments, or null. An answer that reports an error resolves like any
    /// other.
    Promise<RawJson> SendToSN(const std::string& method, const RawJson& gets = {});

    /// Over the values as they are, before they are escaped.
    std::string Signature(const QueryParams& parameters) const;

    /// The query text with its "sig" added.
    std::string SignQuery(const std::string& query) const;

protected:
    // What a network adds to every query, every form, and every method call.

    virtual void AddBaseParams(QueryParams& /*gets*/) {}
    virtual void GetBasePost(QueryParams& /*form*/) {}
    virtual void AddSNArguments(QueryParams& /*arguments*/) {}

private:
    Promise<std::string> Send(const std::string& address, const std::optional<std::string>& form, int iteration);

    std::string server;
    std::string entryPoint;
    std::string secret;
};

/// Numbers and signs the calls of the OK API, with the keys among the launch variables.
class OKAdapterNetworkManager : public AbstractAdapterNetworkManager
{
public:
    OKAdapterNetworkManager(std::string server, std::string entryPoint, RawJson vars);

protected:
    void AddSNArguments(QueryParams& arguments) override;

private:
    RawJson vars;
    int callId = 1;
};

}
