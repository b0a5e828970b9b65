#pragma once

#include <string>

namespace tillwave
{

/// Keeps the text that says where the installation came from.
class MobileInstallRef
{
public:
    virtual ~MobileInstallRef() = default;

    virtual void Init();

    /// Stores a referrer that is not empty with the player's registration.
    void UpdateRef(const std::string& newRef);
};

class MobileAndroidInstallRef : public MobileInstallRef
{
public:
    /// What the platform's referrer service says.
    struct Answer
    {
        bool Success = false;
        std::string Referrer;
        std::string Error;
    };

    void Init() override;
    void OnGetRef(const Answer& answer);
};

}
