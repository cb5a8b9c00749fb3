// Every header of QtSvgWidgets includes this one first: this layer may not use the module.
#error "QtSvgWidgets is not available in this layer (see the Layout section of README.md)"
