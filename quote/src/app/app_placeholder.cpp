namespace kr::quote {
int AppMarker() { return 1; }
}  // namespace kr::quote
