// Every header of QtOpenGL includes this one first: this layer may not use the module.
#error "QtOpenGL is not available in this layer (see the Layout section of README.md)"
