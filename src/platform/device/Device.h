/*
 * Bundles references to the interfaces through which a client reaches its device. The struct owns
 * nothing, so the host must keep the objects alive as long as it is used. One object may stand
 * behind several fields, and positional initialisers depend on the field order.
 */
#pragma once

#include "platform/device/DeviceInfo.h"
#include "platform/device/Location.h"
#include "platform/device/Media.h"
#include "platform/device/Network.h"
#include "platform/device/Notifications.h"
#include "platform/device/Opening.h"
#include "platform/device/Permissions.h"
#include "platform/device/Pickers.h"
#include "platform/device/Sharing.h"

namespace pv {

// The device facilities one host provides.
struct Device {
  DeviceInfo& info;
  ProtectionChecks& protection;
  NetworkInterfaces& interfaces;
  ReachabilityQuery& reachability;
  LocationService& location;
  Permissions& permissions;
  SystemOpener& opener;
  InAppBrowser& browser;
  WebView& webView;
  ShareSheet& share;
  Clipboard& clipboard;
  Pickers& pickers;
  PushMessaging& push;
  LocalNotifications& localNotifications;
  AudioMixer& mixer;
  AudioSource& music;
  Locales& locales;
};

}  // namespace pv
