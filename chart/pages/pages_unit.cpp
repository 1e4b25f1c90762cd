// The members of the page and indicator classes that the chart library itself carries
// live in this folder.
