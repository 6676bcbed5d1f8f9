#pragma once

#include <string>

#include "platform/ui/Controller.h"
#include "startup/StatusRow.h"

namespace pv {

// The scanning window of the start-up screen: finds the device's address, refuses a VPN, runs the
// protection checks and obtains the position, one row per check. Only when every row has passed
// does it hide the window and activate the start-up controller's object; a failed row ends the
// sequence and the player stays where the failure shows.
class SecurityChecks : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "SecurityChecks"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void start() override;

  Task<> Process();
  std::string GetIPAddress();
  bool IsUsingVPN();
  Task<> GetUserLocation();

 private:
  // Each protection check passes or fails in its own row; true when it passed.
  bool protectionPassed(const StatusRow& row, bool failed, const char* passText, const char* failText);

  Widget* CheckIP = nullptr;
  Widget* CheckVPN = nullptr;
  Widget* GetUserlocation = nullptr;
  Widget* CheckEmulator = nullptr;
  Widget* CheckIntegrity = nullptr;
  Text* CheckIp_status = nullptr;
  Text* CheckVPN_status = nullptr;
  Text* GetUserlocal_status = nullptr;
  Text* CheckEmulator_status = nullptr;
  Text* CheckIntegrity_status = nullptr;
  Image* CheckIP_image = nullptr;
  Image* CheckVPN_image = nullptr;
  Image* GetUserlocation_image = nullptr;
  Image* CheckEmulator_image = nullptr;
  Image* CheckIntegrity_image = nullptr;
  // The two status icons are carried by hidden images of the layout.
  Image* Success = nullptr;
  Image* Failed = nullptr;
  Widget* SplashController = nullptr;
  Widget* ScanningWindow = nullptr;

  StatusRow ipRow_, vpnRow_, emulatorRow_, integrityRow_, locationRow_;
};

}  // namespace pv
