# What is installed and where (GNUInstallDirs), the pkg-config files, the
# CMake package and the Debian packages.
