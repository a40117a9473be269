// Keeps the library non-empty before the simulator sources exist.
namespace pivora::devicesim {
int placeholder() { return 0; }
}  // namespace pivora::devicesim
