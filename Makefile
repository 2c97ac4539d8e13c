# Thin wrapper over the two scripts.
.PHONY: play test
play:
	bash scripts/play.sh
test:
	bash scripts/test.sh
