namespace schedule {
int grid_columns() { return 80; }
}  // namespace schedule
