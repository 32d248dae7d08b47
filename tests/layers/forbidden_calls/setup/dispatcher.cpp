/*
 * Computes menu dimensions by calling hand-declared functions from two other namespaces.
 */
namespace stage {
int panel_rows();
}
namespace schedule {
int grid_columns();
}
namespace setup {
int menu_rows() { return stage::panel_rows(); }
int menu_width() { return schedule::grid_columns() / 2; }
}  // namespace setup
