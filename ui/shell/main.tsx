import "./base.css";
import { boot } from "./boot";

boot();
