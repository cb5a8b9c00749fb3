// Every header of QtGui includes this one first: this layer may not use the module.
#error "QtGui is not available in this layer (see the Layout section of README.md)"
