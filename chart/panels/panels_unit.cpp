// The side-panel classes of the chart library: the panel manager, the tables and the
// cursor data box live in this folder, one file pair a class.
