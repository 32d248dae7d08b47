namespace console {
int rows() { return 25; }
}  // namespace console
