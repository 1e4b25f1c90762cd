// The library's start-up: what loading libWidgetry.so sets up before any caller runs.
namespace kr::widgetry {
int ModuleMarker() { return 1; }
}  // namespace kr::widgetry
