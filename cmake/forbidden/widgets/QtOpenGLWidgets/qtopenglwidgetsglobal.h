// Every header of QtOpenGLWidgets includes this one first: this layer may not use the module.
#error "QtOpenGLWidgets is not available in this layer (see the Layout section of README.md)"
