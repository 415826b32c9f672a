#!/bin/sh
echo "e2e not written yet"; exit 1
