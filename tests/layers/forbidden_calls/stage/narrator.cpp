namespace console {
int rows();
}
namespace schedule {
int grid_columns();  // declared by hand: no include shows the call
}
namespace stage {
int panel_rows() { return console::rows() - 20; }
int typed_width() { return schedule::grid_columns() - 1; }
}  // namespace stage
