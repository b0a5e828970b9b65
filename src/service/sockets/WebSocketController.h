// Push channels over secure web sockets. The address of a socket names its channels, so each pool of channels has one
// socket, which is replaced whenever the channels change.
#pragma once

#include "service/sockets/AbstractSocketController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

class WebSocketController final : public AbstractSocketController
{
public:
    WebSocketController(UserSocketSettings settings, const std::string& vhost);
    ~WebSocketController() override;

    void Unsubscribe(const std::vector<std::string>& names, const std::string& pool) override;
    bool IsConnectedToChannel(const std::string& name, const std::string& pool) const override;
    void Disconnect() override;
    void OnApplicationFocus() override;
    void OnApplicationUnFocus() override;

private:
    class SocketPool;

    void AddChannels(const std::vector<std::string>& names, const std::string& pool) override;

    /// The address up to the channel names.
    const std::string webSocketUrl;
    std::map<std::string, std::unique_ptr<SocketPool>> pools;
};

}
