#pragma once
// Reading a "NavData" object of an instance file. With the reader on the
// object's entry, the graph, its nodes and links are made by the game's
// factories (the engine's classes without a game), every deeper entry is
// read and the reader is left on the entry after the block. Refused keys
// are logged with "NavData property", "NavNode property" or "NavLink
// property" and skipped; a "Connections" value past twelve is dropped.
// Null when the factory made no graph (the block is still passed over).
class NavData;
class PropertyReader;

NavData* ReadNavData(PropertyReader& reader);
