// Keeps the library non-empty before any test double exists.
namespace pivora::testsupport {
int placeholder() { return 0; }
}  // namespace pivora::testsupport
