"""Generators of the game's assets: sprite sheets, bitmap fonts, sounds and the stage table."""
