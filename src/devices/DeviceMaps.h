#pragma once
// The application's key maps: one per input device, the keyboard's first,
// then one per pad in the order the pads were found. Starts the input (pads
// present, key maps loaded, hot-plug on), follows pads being plugged in and
// out, keeps the menu device and binds actions for the controls tab.
//
// Maps are shared: whoever keeps one (a match set-up, a running match's
// controllers) holds a std::shared_ptr, so a map taken out of the list when
// its pad is unplugged stays alive, detached from its device, until the last
// holder lets go. Nothing here blocks or sleeps; everything runs on the main
// thread, inside the input manager's update for the hot-plug handlers.
#include <qInput/InputListener.h>
#include <qInput/ListenerList.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "devices/DeviceMap.h"

namespace qInput {
class InputManager;
class InputDevice;
}  // namespace qInput

namespace ov {

// Hears of maps joining and leaving the list (a controller screen's rows).
class DeviceMapListener {
 public:
  virtual ~DeviceMapListener() = default;
  virtual void on_device_map_added(const std::shared_ptr<DeviceMap>&) {}
  virtual void on_device_map_removed(const std::shared_ptr<DeviceMap>&) {}
};

class DeviceMaps : public qInput::InputDeviceListener, public IDeviceActions {
 public:
  // The message for a device without a key map, given the device's name
  // (the shell passes its localised "err_no_gamepad_profile").
  using MissingMapText = std::function<std::wstring(const std::string& device_name)>;

  DeviceMaps();
  ~DeviceMaps() override;
  DeviceMaps(const DeviceMaps&) = delete;
  DeviceMaps& operator=(const DeviceMaps&) = delete;

  void set_missing_map_text(MissingMapText text) { missing_map_text_ = std::move(text); }
  // The machine-wide key-map folder ("input/" below the shared application
  // folder) and the installation's, both ending in "/". Set before start.
  void set_folders(std::string user_folder, std::string install_folder);
  const std::string& get_user_folder() const { return user_folder_; }

  // Input start-up with an initialised manager: one update so the attached
  // pads are known, the keyboard's map and its key map, a map per pad,
  // hot-plug on, this object as device listener, the cursor hidden, the
  // dead zone 0.2 and the axis-button threshold 0.75. A second call does
  // nothing and returns false.
  bool start(qInput::InputManager& manager);
  // Detaches every map from its device and stops listening; call before the
  // manager is released. Maps still held elsewhere stay readable.
  void stop();
  bool is_started() const { return manager_ != nullptr; }

  void on_gamepad_connected(const qInput::GamepadProxy& proxy) override;
  void on_gamepad_disconnected(const qInput::GamepadProxy& proxy) override;

  // True for a gamepad map whose pad id text equals `id_text`.
  static bool device_map_has_gamepad_id(const DeviceMap& map, const std::string& id_text);

  // An event under the codes of its device's map (`mapped` false for a
  // device without one), telling whether another map steers the menus.
  tActionEvent actions_of(const tDeviceEvent& event) const override;

  // The first map of the list serving the device; null if none.
  std::shared_ptr<DeviceMap> get_device_map(const qInput::InputDevice* device) const;
  // A new pad map, appended, its key map loaded.
  std::shared_ptr<DeviceMap> create_device_map(const qInput::GamepadProxy& proxy);
  const std::vector<std::shared_ptr<DeviceMap>>& get_maps() const { return maps_; }
  // The map at a list position; null outside the list.
  std::shared_ptr<DeviceMap> get_map_at(long index) const;

  // The menu device: when set, only its device steers the menus. Setting
  // forgets the remembered pad.
  void set_active_device_map(std::shared_ptr<DeviceMap> map);
  const std::shared_ptr<DeviceMap>& get_active_device_map() const { return active_; }
  // Id text of the menu pad that was unplugged; empty otherwise.
  const std::string& get_remembered_gamepad_id() const { return remembered_id_; }

  // A message waiting for the message box (a missing key map); taking it
  // empties it.
  const std::wstring& get_pending_error_text() const { return pending_error_; }
  std::wstring take_pending_error_text();

  // Path of a map's machine-wide copy and of its installation copy.
  std::string user_map_path(const DeviceMap& map) const;
  std::string install_map_path(const DeviceMap& map) const;
  // The installation's map for pads without a file of their own.
  std::string generic_pad_map_path() const;
  // Loads the map's key map: the machine-wide copy, else the installation's,
  // else (pads) the generic pad map. False with the pending message set when
  // none can be opened; a file that is read but refused keeps the defaults
  // without a message.
  bool load_key_map(DeviceMap& map);

  // The controls tab: the device names in list order, the device chosen
  // (value text = list index) and an action bound (entry name = action's
  // file name, value text = code). The chosen device is kept as the map
  // itself, so unplugging another pad never moves a binding onto a
  // different device. Each returns the map it acted on, or null when the
  // index, the action or the chosen map is not valid (logged).
  std::vector<std::wstring> get_input_device_names() const;
  std::shared_ptr<DeviceMap> select_input_device(const std::string& entry,
                                                 const std::wstring& value);
  std::shared_ptr<DeviceMap> bind_input_action(const std::string& entry, const std::wstring& value);
  // The map the controls tab edits: the chosen one while it is in the list,
  // else the keyboard's.
  std::shared_ptr<DeviceMap> get_selected_device_map() const;
  void reset_selected_device();

  // A listener added while the list announces a change hears from the next
  // announcement on; one removed hears nothing more; no other listener
  // misses one.
  bool add_listener(DeviceMapListener* l) { return listeners_.add(l); }
  bool remove_listener(DeviceMapListener* l) { return listeners_.remove(l); }

 private:
  void append(const std::shared_ptr<DeviceMap>& map);
  void report_missing_map(const DeviceMap& map);

  qInput::InputManager* manager_ = nullptr;
  std::vector<std::shared_ptr<DeviceMap>> maps_;
  std::shared_ptr<DeviceMap> active_;
  std::weak_ptr<DeviceMap> selected_;
  std::string remembered_id_;
  std::wstring pending_error_;
  std::string user_folder_;
  std::string install_folder_ = "input/";
  MissingMapText missing_map_text_;
  qInput::ListenerList<DeviceMapListener> listeners_;
};

}  // namespace ov
